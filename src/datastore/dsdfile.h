#pragma once
// One loaded data store file: every record's place in the file, its number, date, time and flags,
// and the file's flags; the lines themselves stay in the file and are read when shown (paging,
// extraction). Loading verifies the whole file in one pass (dsdscan.h) and is refused above the
// size limit; altered, re-ordered, missing or extra lines are flagged, never rejected.

#include <cstdint>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "datastore/dsdline.h"
#include "datastore/dsdrecordtext.h"
#include "datastore/dsdscan.h"

// What a load tells the user; the page shows it.
struct TDsdLoadReport
{
    bool loaded = false;      // false: the file could not be loaded and nothing is (Count() is 0)
    QString witnessText;      // for the witness box: why the load failed
    QStringList messages;     // message boxes to show, in order
    QString statusText;       // for the status bar
    bool statusAlert = false; // show the status text in red
};

// One record of the index.
struct TDsdEntry
{
    uint64_t start = 0; // where its line starts
    uint64_t next = 0;  // where the line after it starts
    uint32_t number = 0;
    uint32_t date = 0;
    uint32_t time = 0;
    uint8_t flags = 0;
};

class TDsdFile
{
public:
    struct Options
    {
        bool scrambled = true;      // read the stored form ("-z" turns it off)
        qint64 maxSize = 500000000; // "-m": larger files are refused
        int ranges = 0;             // byte ranges the cores verify; 0: a few for each core
    };

    // Drops what was loaded, then loads and verifies the file at `path`; `serialText` is the
    // serial number as the list shows it, named in a message.
    TDsdLoadReport Load(const QString& path, const QString& serialText, const Options& options);
    void Clear();

    const QString& Path() const { return m_path; }
    bool Scrambled() const { return m_scrambled; }
    uint32_t Count() const { return m_count; }
    // Every record's flags together, with FileIncomplete (no end marker) and FileTamper (a
    // damaged end marker, or lines after it).
    uint8_t FileFlags() const { return m_fileFlags; }
    // The flags of the place after the last record: FileIncomplete or FileTamper as above.
    uint8_t EndFlags() const { return m_endFlags; }

    // Record `index` (below Count()).
    uint32_t Number(uint32_t index) const { return Column(&Dsd::IndexPart::numbers, index); }
    uint32_t Date(uint32_t index) const { return Column(&Dsd::IndexPart::dates, index); }
    uint32_t Time(uint32_t index) const { return Column(&Dsd::IndexPart::times, index); }
    uint8_t Flags(uint32_t index) const { return Column(&Dsd::IndexPart::flags, index); }
    // Where the line of record `index` starts; Count() gives where the end marker starts.
    uint64_t LineStart(uint32_t index) const;
    // All of record `index` (below Count()) at once.
    TDsdEntry Entry(uint32_t index) const;

    // The record's text as the page and the extracts show it (fields 3 on, date and time in the
    // system's formats, "*****,..." before a flagged record); empty when `index` is not below
    // Count() or the line cannot be read. It reads the file: for many records use TDsdRecordReader.
    QString RecordText(uint32_t index) const;
    // The line that ends every view and extract of the file: "*****,TAMPER: FILE INCOMPLETE"
    // without an end marker, "*****,TAMPER: END MARKER" with a damaged one, otherwise empty.
    QString ClosingLine() const;

    // The file as loaded, so that a reader notices when it has changed since.
    qint64 LoadedSize() const { return m_size; }
    const QDateTime& LoadedModified() const { return m_modified; }

private:
    template <typename T> T Column(std::vector<T> Dsd::IndexPart::*column, uint32_t index) const
    {
        const auto [part, at] = Locate(index);
        return (m_parts[part].*column)[at];
    }
    std::pair<size_t, size_t> Locate(uint32_t index) const;

    QString m_path;
    bool m_scrambled = true;
    qint64 m_size = 0;
    QDateTime m_modified;
    std::vector<Dsd::IndexPart> m_parts;
    std::vector<uint32_t> m_partFirst; // index of each part's first record
    uint64_t m_endStart = 0;
    uint32_t m_count = 0;
    uint8_t m_fileFlags = 0;
    uint8_t m_endFlags = 0;
    mutable TDsdRecordFormatter m_formatter; // its date cache lives as long as the file
};
