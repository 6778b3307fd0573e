#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

#include <string>
#include <vector>

class ZipEntries;
struct XML_ParserStruct;

// The XML of a zip entry as a stream of tokens, read a slice at a time by
// expat straight from the inflated bytes: names, attributes and texts stay
// UTF-8 views into the slice's tokens, so a sheet of 100,000 rows makes no
// string but those its reader keeps. Names are local names, with the
// namespace they belong to beside them; the prefixes are resolved here
// rather than by expat, which would copy the namespace into every name (a
// third of the time on an ODS sheet). A prefix nobody declared has no
// namespace. A document type declaration is refused (spreadsheets write
// none, and its entities are what makes a small file expand), and so is
// markup longer than kMaxMarkupBytes in one piece or more than
// kMaxNamespaces different namespaces.
class XmlTokens
{
public:
    enum Token { StartElement, EndElement, Characters, EndDocument, Invalid };

    // A start tag, comment or instruction this long is no spreadsheet's.
    static constexpr qint64 kMaxMarkupBytes = qint64(4) << 20;
    // A spreadsheet declares a few dozen.
    static constexpr int kMaxNamespaces = 1024;

    XmlTokens();
    ~XmlTokens();
    XmlTokens(const XmlTokens &) = delete;
    XmlTokens &operator=(const XmlTokens &) = delete;

    // Starts reading entry `name` of `zip`; false when it cannot be opened
    // (the zip's errorString() says why).
    bool start(ZipEntries &zip, const QString &name);
    // Starts reading a document held whole (an entry read whole, a tag cut
    // out of one); `document` must outlive the reading.
    bool start(QByteArrayView document);
    // The next token; after EndDocument or Invalid, the same again.
    Token next();

    // Of the current start or end element.
    QByteArrayView name() const { return view(m_events[m_at].name); }
    QByteArrayView namespaceUri() const { return m_uris[m_events[m_at].name.space]; }
    bool is(QByteArrayView uri, QByteArrayView localName) const { return name() == localName && namespaceUri() == uri; }
    // The value of the current start element's attribute of that local name
    // (in any namespace, or in `uri`); empty when it has none.
    QByteArrayView attribute(QByteArrayView localName) const;
    QByteArrayView attribute(QByteArrayView uri, QByteArrayView localName) const;
    // Of the current Characters token.
    QByteArrayView text() const { return view(m_events[m_at].text); }

    // The encoding the XML declaration names; empty without one.
    const QByteArray &declaredEncoding() const { return m_encoding; }
    // The namespaces the root element declares, each prefix (empty for the
    // default namespace) with its namespace: known once the root's start
    // element is read.
    const QList<QPair<QByteArray, QByteArray>> &rootNamespaces() const { return m_rootNamespaces; }

    // Why the reading stopped at Invalid (the zip's own reason aside).
    const QString &errorString() const { return m_error; }
    // Set when the XML went past a limit: the sentence naming it.
    const QString &limitMessage() const { return m_limit; }

private:
    // A piece of the arena: the bytes at [at, at + size); for a name, its
    // local name, and its namespace as an index in m_uris.
    struct Piece
    {
        quint32 at = 0;
        quint32 size = 0;
        quint32 space = 0;
    };
    // A prefix in force from the element at `depth` on.
    struct Binding
    {
        QByteArray prefix; // empty for the default namespace
        quint32 space;
        int depth;
    };
    struct Event
    {
        Token token;
        Piece name;
        Piece text;
        quint32 firstAttribute = 0;
        quint32 attributes = 0;
    };
    struct Attribute
    {
        Piece name;
        Piece value;
    };

    static void onStart(void *self, const char *name, const char **attributes);
    static void onEnd(void *self, const char *name);
    static void onText(void *self, const char *text, int length);
    static void onOther(void *self, const char *text, int length);
    static void onDoctype(void *self, const char *, const char *, const char *, int);
    static void onXmlDeclaration(void *self, const char *, const char *encoding, int);
    static bool isDeclaration(const char *name);

    void reset();
    bool createParser();
    bool refill();
    void parse(const char *data, qsizetype size, bool final);
    void fail(const QString &error);
    void reached();
    Piece store(const char *data, qsizetype size);
    // The local name, with the namespace its prefix stands for; an element
    // without a prefix is in the default namespace, an attribute in none.
    Piece storeName(const char *name, bool element);
    void declare(const char *name, const char *uri);
    quint32 spaceOf(QByteArrayView prefix);
    QByteArrayView view(const Piece &p) const { return QByteArrayView(m_arena.data() + p.at, p.size); }

    XML_ParserStruct *m_parser = nullptr;
    ZipEntries *m_zip = nullptr; // none for a document held whole
    QByteArrayView m_block; // what is left of the block the zip gave last, or of the document
    qint64 m_fed = 0; // bytes given to expat
    qint64 m_parsedTo = 0; // bytes expat has made tokens of
    bool m_ended = false; // the whole entry has been given
    bool m_failed = false;
    std::string m_arena; // names, values and texts of the tokens waiting
    std::vector<Event> m_events;
    std::vector<Attribute> m_attributes;
    std::vector<QByteArray> m_uris; // the namespaces met; 0 is none
    std::vector<Binding> m_bindings;
    int m_depth = 0; // elements open
    size_t m_at = 0; // the current token
    bool m_started = false; // m_at is a token given
    QByteArray m_encoding;
    QList<QPair<QByteArray, QByteArray>> m_rootNamespaces;
    QString m_error;
    QString m_limit;
};
