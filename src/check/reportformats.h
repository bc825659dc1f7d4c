#pragma once

#include "checkrows.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace tamsel {

enum class ReportFormat { Text, Csv, Json };

// "text", "csv" or "json"; nothing for any other name.
std::optional<ReportFormat> reportFormatNamed(const QString &name);

// The columns' stable names, in their order: path, code, title, libraries, section, save_file,
// applies, verdict, suggestion, then with mGBA's file mgba_applies, mgba_verdict,
// mgba_suggestion, and note.
QStringList reportColumns(bool withMgba = false);

// One cell of a row as the text table shows it, by the column's name.
QString reportCell(const CheckRow &row, const QString &column);

// The rows in UTF-8. Text: a table for a terminal, its columns aligned, a control character
// shown as "?". Csv: a header line of the column names, then one line per row, quoted as RFC 4180
// has it, lines ended by CR LF. Json: an array of objects keyed by the column names, the
// section a line number or null. The verdict is its words in the table, its stable short
// name in csv and json; so is mGBA's. `width`: the text table's widest line, where it is more
// than 0; while the table is wider, the note, the suggestions, then what the emulators give, the
// save file and the libraries move below each row, one line each ("    note: ..."), broken at
// blanks to fit.
QByteArray writeReport(const std::vector<CheckRow> &rows, ReportFormat format,
                       bool withMgba = false, int width = 0);

} // namespace tamsel
