#pragma once
// Extraction of the selected records of a data store file, to a CSV file or to a printer (or a PDF
// file chosen in the print dialog), with the messages of each outcome. It never changes the data
// store file. The folder of the CSV file, the printer's left margin and font size are remembered in
// the configuration.

#include <cstdint>
#include <functional>

#include <QString>

class TDsdFile;
class TDsdSelection;
class TSessionPrompts;
class TdatViewer;

class TDsdExtraction
{
public:
    TDsdExtraction(TSessionPrompts& prompts, TdatViewer& config) : m_prompts(prompts), m_config(config) {}

    // Told the index reached every 20000 (CSV) or 10000 (printer) records; false stops the
    // extraction there (the user's Cancel). Set for each extraction from the progress window.
    std::function<bool(uint32_t index)> progress;

    // False, after telling the user, when there is nothing to extract: no serial number chosen, no
    // record in the file, or (printing) none in the selection last read.
    bool CanExtract(const QString& serial, const TDsdFile& file, const TDsdSelection* printed) const;

    // `serial` as the list shows it (right-aligned).
    void ToCsv(const TDsdFile& file, const TDsdSelection& selection, const QString& serial);
    // `rangeText`: "Records 1 to 10", or the bounds' dates and times.
    void ToPrinter(const TDsdFile& file, const TDsdSelection& selection, const QString& serial,
                   const QString& rangeText);

    static QString RecordsText(uint32_t fromId, uint32_t toId);

private:
    // `csvPath`: the file written, empty for the printer.
    void Finished(bool cancelled, uint32_t written, const QString& csvPath);
    // Shows the progress window for the selection and points `progress` at it.
    void ShowProgress(const TDsdFile& file, const TDsdSelection& selection, const QString& serial);

    TSessionPrompts& m_prompts;
    TdatViewer& m_config;
};
