#include "editor/CardSave.h"

#include "editor/CardTargets.h"
#include "storage/CatalogFile.h"
#include "storage/Cp1252.h"
#include "storage/Text.h"

namespace CardSave {

namespace {

constexpr int kRequiredFields = 4;

// The checks that keep the card on screen: a required field left empty, then
// a character the catalog would store as "?".
Outcome checkTexts(const QStringList &texts)
{
    Outcome out;
    const int missing = firstMissingRequired(texts.mid(0, kRequiredFields));
    if (missing >= 0) {
        out.kind = Outcome::MissingRequired;
        out.field = missing;
        return out;
    }
    for (int i = 0; i < texts.size(); ++i) {
        if (!Cp1252::canEncode(Text::trimmed(texts.at(i)))) {
            out.kind = Outcome::NotStorable;
            out.field = i;
            return out;
        }
    }
    out.field = -1;
    return out;
}

// The card's new position, or 0 when it could not be written.
qint64 write(const Request &request, bool *appended)
{
    CatalogFile file(request.catalogPath);
    if (!file.open(CatalogFile::Mode::Write, request.waiting))
        return 0;
    const CardTargets::Save target = CardTargets::saveTarget(file.count(), request.position);
    *appended = target.kind == CardTargets::Save::Append;
    if (target.kind == CardTargets::Save::Append)
        return file.append(request.card);
    if (target.kind == CardTargets::Save::Overwrite && file.overwrite(target.position, request.card))
        return target.position;
    return 0;
}

} // namespace

Outcome save(const Request &request)
{
    Outcome out = checkTexts(request.texts);
    if (out.field >= 0)
        return out;
    bool appended = false;
    out.position = write(request, &appended);
    if (out.position == 0)
        return out;
    out.kind = appended ? Outcome::Inserted : Outcome::Saved;
    // The photo is named after the position, so the card is written first.
    out.photoSaved = !request.savePhoto || request.savePhoto(out.position);
    return out;
}

int firstMissingRequired(const QStringList &requiredTexts)
{
    for (int i = 0; i < requiredTexts.size(); ++i) {
        if (Text::trimmed(requiredTexts.at(i)).isEmpty())
            return i;
    }
    return -1;
}

} // namespace CardSave
