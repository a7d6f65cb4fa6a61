// An INI file of the settings store's layout, held as the bytes it was read from.
//
// The file is read once into a table of keys (the full key "Section/Key", "Plugin/Bassein/K1"
// for a key of a nested section). A change rewrites only the line of the key it changes, adds
// a new key after the last key of its section and deletes only the lines of deleted keys:
// every other line (keys nobody changed, comments, blank lines, lines that are no key, bytes
// that are no valid UTF-8) stays byte for byte as it was.
//
// The dialect is the one QSettings reads and writes, so that files written by earlier versions
// of the program read the same: sections "[Name]" ("[General]" holds keys without a section),
// a nested section as "Parent" + "Child\Key", keys and section names with %XX/%UXXXX escapes,
// values with C escapes and quotes, ';' comments, the last line of a key counts. A value with
// unquoted commas, which only a hand edit produces, is the text as it stands on its line.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <list>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

class IniDocument {
public:
    IniDocument() = default;
    explicit IniDocument(const QByteArray& bytes);
    IniDocument(IniDocument&&) = default;
    IniDocument& operator=(IniDocument&&) = default;
    IniDocument(const IniDocument&) = delete;
    IniDocument& operator=(const IniDocument&) = delete;

    // The file's bytes: unchanged since the parse, exactly the bytes parsed.
    QByteArray bytes() const;
    // The number of bytes() (kept by every change, without building them).
    qsizetype size() const { return m_size; }
    // True when bytes, read as a file, give exactly the keys of this document with their texts.
    bool readsBackFrom(const QByteArray& bytes) const;

    bool contains(const QString& fullKey) const { return m_entries.contains(fullKey); }
    // The text of a key, or nothing when the file has no such key.
    std::optional<QString> value(const QString& fullKey) const;

    // Sets a key's text; false (and nothing changes) when it already holds that text.
    bool setValue(const QString& fullKey, const QString& text);
    // Deletes every line of a key; false when there was none.
    bool remove(const QString& fullKey);
    // Deletes every key of a group and its nested groups ("" = every key); false when there
    // was none.
    bool removeGroup(const QString& group);

    // Every key below the group ("" = all), in file order, with its text.
    std::vector<std::pair<QString, QString>> entries(const QString& group = QString()) const;
    QStringList childGroups(const QString& group) const;  // sorted
    QStringList childKeys(const QString& group) const;    // sorted

    // The QSettings escapes of a key name (a '/' becomes '\') and of a value text.
    static QByteArray escapedKey(const QString& key);
    static QByteArray escapedValue(const QString& text);

private:
    struct Segment {
        enum Kind { Text, Header, Entry } kind = Text;
        QByteArray raw;     // the bytes, line end included
        QString name;       // Header: its group ("" for [General]); Entry: the full key
        QString value;      // Entry: the text
        int keyPart = 0;    // Entry: bytes of raw up to and including '='
        int eolSize = 0;    // Entry: bytes of the line end at the end of raw
        // The last line of the file has no end of its own (a quote never closed, a '\' before
        // the end of the file): a line end put after it would not end it, so nothing may follow.
        bool runsOn = false;
        // The bytes end with the line end of their last line: what follows them starts a line.
        bool lineEnded = true;
    };
    using Segments = std::list<Segment>;
    using It = Segments::iterator;

    void reindex();
    void recount();  // m_size from the segments
    // Inserts a segment before `before`, counting its bytes.
    It put(It before, Segment seg);
    // The keys below a group, each without the group's name in front.
    QStringList keysBelow(const QString& group) const;
    void insertEntry(const QString& fullKey, const QString& text);
    // The group whose keys the line at `it` belongs to: that of the last section header before it.
    QString groupAt(Segments::const_iterator it) const;
    static QByteArray headerLine(const QString& group);
    static bool endsWithEol(const QByteArray& raw);
    // True when a line end put after the line `raw` ends it.
    static bool lineEndsBeforeEol(const QByteArray& raw);

    Segments m_segments;
    QHash<QString, std::vector<It>> m_entries;  // full key -> its lines, in file order
    QHash<QString, It> m_insertAfter;            // group of a [section] -> where a new key goes
    qsizetype m_size = 0;                        // bytes of all segments
};

}  // namespace platform
