/*
 * Turns an XML document, streamed from a zip entry block by block or held whole as a view, into a
 * batch of tokens that next() walks one at a time. Each refill hands expat at most one 64 KiB
 * slice, and expat's callbacks append events whose names, attribute values and texts are copied
 * into one arena string. Namespace prefixes are resolved here against a stack of bindings keyed by
 * element depth. When a batch is used up, next() clears the arena before parsing more, so views
 * from name(), text() and attribute() last only until then. Any failure of the zip, of expat or of
 * a limit sets m_failed, and from then on next() gives Invalid.
 */
#include "sheets/XmlTokens.h"

#include "sheets/Sheet.h"
#include "storage/ZipEntries.h"

#include <algorithm>
#include <cstring>

#include <expat.h>

namespace {

// Expat parses this much at a time, so the tokens waiting stay a few
// hundred kilobytes whatever the entry's size.
constexpr qsizetype kSlice = 64 * 1024;

constexpr char kXmlUri[] = "http://www.w3.org/XML/1998/namespace";

} // namespace

XmlTokens::XmlTokens() = default;

XmlTokens::~XmlTokens()
{
    if (m_parser)
        XML_ParserFree(m_parser);
}

bool XmlTokens::start(ZipEntries &zip, const QString &name)
{
    // Freeing the earlier parser and state here lets one object read entry after entry.
    reset();
    m_zip = &zip;
    // m_error stays empty here: the zip's errorString() holds the reason.
    if (!zip.openStream(name)) {
        m_failed = true;
        return false;
    }
    return createParser();
}

bool XmlTokens::start(QByteArrayView document)
{
    reset();
    // The view is not copied, and m_zip stays null, so refill() slices the caller's bytes
    // directly.
    m_block = document;
    return createParser();
}

bool XmlTokens::createParser()
{
    // A null encoding lets expat take the encoding from the document; namespace processing is not
    // asked for, so names arrive with their prefixes for storeName().
    m_parser = XML_ParserCreate(nullptr);
    if (!m_parser) {
        fail(QStringLiteral("memoria insufficiente per leggere l'XML"));
        return false;
    }
    XML_SetUserData(m_parser, this);
    XML_SetElementHandler(m_parser, onStart, onEnd);
    XML_SetCharacterDataHandler(m_parser, onText);
    // Comments, instructions and other markup are not tokens; this handler only moves m_parsedTo
    // past them.
    XML_SetDefaultHandlerExpand(m_parser, onOther);
    XML_SetStartDoctypeDeclHandler(m_parser, onDoctype);
    XML_SetXmlDeclHandler(m_parser, onXmlDeclaration);
    return true;
}

void XmlTokens::reset()
{
    if (m_parser) {
        XML_ParserFree(m_parser);
        m_parser = nullptr;
    }
    m_zip = nullptr;
    m_block = {};
    m_fed = m_parsedTo = 0;
    m_ended = m_failed = m_started = false;
    m_arena.clear();
    m_events.clear();
    m_attributes.clear();
    // Index 0 is no namespace and 1 the XML namespace; the "xml" prefix is bound at depth -1, so
    // onEnd never pops it.
    m_uris.assign({ QByteArray(), QByteArray(kXmlUri) });
    m_bindings.assign({ Binding { QByteArrayLiteral("xml"), 1, -1 } });
    m_depth = 0;
    m_at = 0;
    m_encoding.clear();
    m_rootNamespaces.clear();
    m_error.clear();
    m_limit.clear();
}

XmlTokens::Token XmlTokens::next()
{
    // The first call stays on token 0; later calls step past the token already given.
    if (m_started && m_at < m_events.size())
        ++m_at;
    m_started = true;
    // A slice can end inside a tag and yield no event, so parsing goes on until one comes, the
    // document ends or the reading fails.
    while (m_at >= m_events.size()) {
        if (m_failed || !m_parser)
            return Invalid;
        if (m_ended)
            return EndDocument;
        // This drops the bytes behind every view handed out for the earlier batch.
        m_arena.clear();
        m_events.clear();
        m_attributes.clear();
        m_at = 0;
        refill();
    }
    return m_events[m_at].token;
}

// Parses the next slice of the entry, or ends the document at its end.
bool XmlTokens::refill()
{
    if (m_block.isEmpty()) {
        QByteArrayView block;
        // For a document held whole m_zip is null, so an empty block means the view is used up;
        // from a zip, an empty block ends the entry.
        if (m_zip && !m_zip->nextBlock(block)) {
            m_failed = true; // the zip says why
            return false;
        }
        if (block.isEmpty()) {
            m_ended = true;
            // The final call with no bytes lets expat report a document cut short, such as an
            // unclosed root.
            parse(nullptr, 0, true);
            return !m_failed;
        }
        m_block = block;
    }
    // A 200 KiB block reaches expat as slices of 64, 64, 64 and 8 KiB, one per refill.
    const qsizetype size = std::min(m_block.size(), kSlice);
    parse(m_block.data(), size, false);
    m_block = m_block.sliced(size);
    return !m_failed;
}

void XmlTokens::parse(const char *data, qsizetype size, bool final)
{
    const XML_Status status = XML_Parse(m_parser, data, int(size), final ? XML_TRUE : XML_FALSE);
    m_fed += size;
    // Handlers that refuse the document set m_failed before stopping expat; returning here keeps
    // their message rather than expat's.
    if (m_failed)
        return; // a handler stopped it, saying why
    if (status != XML_STATUS_OK) {
        fail(QStringLiteral("XML non valido alla riga %1, colonna %2: %3")
                 .arg(XML_GetCurrentLineNumber(m_parser))
                 .arg(XML_GetCurrentColumnNumber(m_parser) + 1)
                 .arg(QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(m_parser)))));
        return;
    }
    // Markup that has not ended yet is held by expat whole: it stops once
    // the markup is past the limit by a slice at most.
    if (m_fed - m_parsedTo > kMaxMarkupBytes) {
        // m_fed minus m_parsedTo is what expat still holds unparsed: a start tag still open after
        // its first 4 MiB plus a slice ends the reading here.
        m_limit = SheetLimits::markupTooLong(kMaxMarkupBytes);
        fail(m_limit);
    }
}

void XmlTokens::fail(const QString &error)
{
    m_failed = true;
    m_error = error;
}

// Expat has made tokens of everything up to the end of the current event,
// which may itself be the markup too long.
void XmlTokens::reached()
{
    const int length = XML_GetCurrentByteCount(m_parser);
    // Expat's byte index counts from the start of everything fed, so m_parsedTo compares directly
    // with m_fed.
    m_parsedTo = XML_GetCurrentByteIndex(m_parser) + length;
    // Markup that ends within the slice that completes it is never seen pending by parse(), so its
    // own length is checked here.
    if (length > kMaxMarkupBytes && !m_failed) {
        m_limit = SheetLimits::markupTooLong(kMaxMarkupBytes);
        fail(m_limit);
        XML_StopParser(m_parser, XML_FALSE);
    }
}

XmlTokens::Piece XmlTokens::store(const char *data, qsizetype size)
{
    Piece p;
    p.at = quint32(m_arena.size());
    p.size = quint32(size);
    m_arena.append(data, size_t(size));
    return p;
}

XmlTokens::Piece XmlTokens::storeName(const char *name, bool element)
{
    // One pass for the prefix's colon and the name's end: names are short.
    const char *colon = nullptr;
    const char *end = name;
    for (; *end; ++end) {
        if (*end == ':' && !colon)
            colon = end;
    }
    // An element without a prefix takes the default namespace; an attribute without one has none.
    // For example, "r:id" is stored as "id" with the namespace bound to "r".
    if (!colon) {
        Piece p = store(name, end - name);
        p.space = element ? spaceOf({}) : 0;
        return p;
    }
    Piece p = store(colon + 1, end - colon - 1);
    p.space = spaceOf(QByteArrayView(name, colon - name));
    return p;
}

// The namespace a prefix stands for where the parser is; 0 for none.
quint32 XmlTokens::spaceOf(QByteArrayView prefix)
{
    // Searching from the back finds the innermost binding, so a prefix declared again in a child
    // hides the outer one until the child ends.
    for (auto b = m_bindings.crbegin(); b != m_bindings.crend(); ++b) {
        if (b->prefix.size() == prefix.size() && b->prefix == prefix)
            return b->space;
    }
    return 0;
}

// "xmlns" and "xmlns:p" declare a namespace; they are no attributes.
bool XmlTokens::isDeclaration(const char *name)
{
    // strncmp stops at a shorter name's end, so name[5] is read only once five bytes have matched.
    return std::strncmp(name, "xmlns", 5) == 0 && (name[5] == 0 || name[5] == ':');
}

void XmlTokens::declare(const char *name, const char *uri)
{
    // A bare "xmlns" binds the empty prefix, the default namespace.
    const QByteArrayView prefix = name[5] == ':' ? QByteArrayView(name + 6) : QByteArrayView();
    const QByteArrayView value(uri);
    quint32 space = 0;
    if (!value.isEmpty()) { // xmlns="" takes the default namespace away
        const auto known = std::find(m_uris.cbegin(), m_uris.cend(), value);
        // Equal URIs share one index; for a new URI the index equals the current size, which
        // push_back then fills.
        space = quint32(known - m_uris.cbegin());
        if (known == m_uris.cend()) {
            if (m_uris.size() > size_t(kMaxNamespaces)) {
                fail(QStringLiteral("il file dichiara più di %1 spazi dei nomi XML, più di qualunque foglio di "
                                    "calcolo")
                         .arg(kMaxNamespaces));
                XML_StopParser(m_parser, XML_FALSE);
                return;
            }
            m_uris.push_back(value.toByteArray());
        }
    }
    // m_depth is still the depth the element opens at, since onStart raises it afterwards, so
    // onEnd removes the binding when the depth falls back.
    m_bindings.push_back(Binding { prefix.toByteArray(), space, m_depth });
    if (m_depth == 0)
        m_rootNamespaces.append({ prefix.toByteArray(), value.toByteArray() });
}

void XmlTokens::onStart(void *self, const char *name, const char **attributes)
{
    auto *t = static_cast<XmlTokens *>(self);
    t->reached();
    // Declarations are bound in a first pass so that the element's name and all its attributes
    // resolve against prefixes the element itself declares, whatever the order.
    for (const char **a = attributes; a[0]; a += 2) {
        if (isDeclaration(a[0]))
            t->declare(a[0], a[1]);
    }
    // The event keeps where its attributes start in m_attributes and counts them as they are
    // stored.
    Event e { StartElement, t->storeName(name, true), {}, quint32(t->m_attributes.size()), 0 };
    for (; attributes[0]; attributes += 2) {
        if (isDeclaration(attributes[0]))
            continue;
        Attribute a;
        a.name = t->storeName(attributes[0], false);
        a.value = t->store(attributes[1], qsizetype(std::strlen(attributes[1])));
        t->m_attributes.push_back(a);
        ++e.attributes;
    }
    t->m_events.push_back(e);
    ++t->m_depth;
}

void XmlTokens::onEnd(void *self, const char *name)
{
    auto *t = static_cast<XmlTokens *>(self);
    t->reached();
    // The name is resolved before the element's bindings are popped, so it gets the same namespace
    // as its start tag.
    t->m_events.push_back(Event { EndElement, t->storeName(name, true), {}, 0, 0 });
    // The prefixes this element declared end with it.
    --t->m_depth;
    while (!t->m_bindings.empty() && t->m_bindings.back().depth >= t->m_depth)
        t->m_bindings.pop_back();
}

void XmlTokens::onText(void *self, const char *text, int length)
{
    auto *t = static_cast<XmlTokens *>(self);
    t->reached();
    // Expat hands a text in pieces (at each line end and reference): they
    // become one token.
    if (!t->m_events.empty()) {
        Event &last = t->m_events.back();
        // Text is extended in place only when it is the last event and its bytes end the arena;
        // anything stored since would sit between the pieces.
        if (last.token == Characters && last.text.at + last.text.size == quint32(t->m_arena.size())) {
            t->m_arena.append(text, size_t(length));
            last.text.size += quint32(length);
            return;
        }
    }
    t->m_events.push_back(Event { Characters, {}, t->store(text, length), 0, 0 });
}

void XmlTokens::onOther(void *self, const char *, int)
{
    static_cast<XmlTokens *>(self)->reached();
}

void XmlTokens::onDoctype(void *self, const char *, const char *, const char *, int)
{
    auto *t = static_cast<XmlTokens *>(self);
    // m_failed is set before expat stops, so parse() keeps this message rather than expat's.
    t->fail(QStringLiteral("il file dichiara un tipo di documento (DOCTYPE), che un foglio di calcolo non contiene"));
    XML_StopParser(t->m_parser, XML_FALSE);
}

void XmlTokens::onXmlDeclaration(void *self, const char *, const char *encoding, int)
{
    auto *t = static_cast<XmlTokens *>(self);
    t->reached();
    // Expat passes null when the declaration names no encoding.
    if (encoding)
        t->m_encoding = encoding;
}

QByteArrayView XmlTokens::attribute(QByteArrayView localName) const
{
    // Only a StartElement event has attributes; for any other event the count is 0 and the loop
    // does not run.
    const Event &e = m_events[m_at];
    for (quint32 i = 0; i < e.attributes; ++i) {
        const Attribute &a = m_attributes[e.firstAttribute + i];
        // The first attribute with that local name wins, whatever its namespace.
        if (view(a.name) == localName)
            return view(a.value);
    }
    return {};
}

QByteArrayView XmlTokens::attribute(QByteArrayView uri, QByteArrayView localName) const
{
    const Event &e = m_events[m_at];
    for (quint32 i = 0; i < e.attributes; ++i) {
        const Attribute &a = m_attributes[e.firstAttribute + i];
        if (view(a.name) == localName && m_uris[a.name.space] == uri)
            return view(a.value);
    }
    return {};
}
