/*
 * Finds one game's override in the bytes of mGBA's config file and builds the file a save would
 * leave, all in memory. A scan walks the bytes piece by piece and notes where copies of the game's
 * section lie, which pieces carry each key, and the values that result. A save starts from that
 * scan: it keeps what lies outside the copies, then puts a single section last, from kept pieces
 * or new lines. The preview text and the change test run that same save and read its result, so
 * they follow whatever it writes.
 */
#include "configfile.h"

#include "configpieces.h"
#include "mapping.h"
#include "settingsfile/sectionremoval.h"

#include <algorithm>

namespace tamsel::mgba {

namespace {

constexpr std::string_view savetypeKey = "savetype";
constexpr std::string_view hardwareKey = "hardware";
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// Copies kept pieces to the end of `out`. The pieces are offsets, so `bytes` must be the very text
// they were scanned from.
void appendPieces(std::string &out, std::string_view bytes, const std::vector<KeptPiece> &pieces,
                  std::string_view ending)
{
    for (const KeptPiece &kept : pieces) {
        std::string_view piece = bytes.substr(kept.begin, kept.end - kept.begin);
        // A piece may now follow a setting it did not follow before, where its indent could make
        // it read as a continuation. True continuations are kept with `indented` false and so keep
        // their indent.
        if (kept.indented) {
            while (!piece.empty()
                   && (piece.front() == ' ' || piece.front() == '\t' || piece.front() == '\v'
                       || piece.front() == '\f' || piece.front() == '\r'))
                piece.remove_prefix(1);
        }
        out += piece;
        // A piece without its LF is the file's unended last line, or one that lost its indent,
        // which is ended within the piece (a CR LF that does not fit, by an LF); or a full piece
        // cut from a longer line, which needs none: mGBA reads on from there as from a line's
        // start, and an LF would stand after it as a blank line, outside the override.
        if (!piece.ends_with('\n') && piece.size() < longestPiece)
            out += piece.size() + ending.size() <= longestPiece ? ending : "\n";
    }
}

} // namespace

// The last value wins, across copies of the section too: with savetype=A in one copy and
// savetype=B in a later one, the value is B and only B's pieces are kept. Other keys are all kept,
// repeats included.
OverrideScan scanOverride(std::string_view bytes, std::string_view gameCode)
{
    OverrideScan scan;
    const std::string section = overrideSection(gameCode);
    std::optional<std::string_view> savetypeValue;
    std::optional<std::string_view> hardwareValue;

    bool inGame = false;
    bool afterSetting = false;
    std::string_view lastKey;
    std::vector<KeptPiece> *continued = nullptr;
    SectionCopy copy;
    // A copy is known to be complete only at the next header or at the end of the bytes, so this
    // runs in both places.
    const auto closeCopy = [&] {
        if (inGame)
            scan.copies.copies.push_back(copy);
    };

    PieceCursor cursor(bytes);
    std::string_view piece;
    for (std::size_t at = 0; cursor.next(piece); at = cursor.position()) {
        const std::size_t end = cursor.position();
        const PieceReading reading = readPiece(piece, at == 0, afterSetting);
        switch (reading.kind) {
        case PieceKind::Blank:
        case PieceKind::Comment:
            break;
        case PieceKind::Header:
            closeCopy();
            inGame = reading.name == section;
            afterSetting = false;
            lastKey = {};
            continued = nullptr;
            if (inGame) {
                copy = SectionCopy{};
                // A byte order mark belongs to the file, not the section: with one, the copy
                // begins at 3 instead of 0, and the mark stays outside it.
                copy.begin =
                    at == 0 && piece.starts_with(byteOrderMark) ? byteOrderMark.size() : at;
                // The end starts at the header's and moves on with settings, continuations and
                // unreadable pieces. Blank lines and comments after the last of these stay outside
                // the copy.
                copy.bodyBegin = copy.end = end;
            }
            break;
        case PieceKind::Setting:
            afterSetting = !reading.name.empty();
            lastKey = reading.name;
            if (!inGame)
                break;
            copy.end = end;
            if (reading.name == savetypeKey) {
                savetypeValue = reading.value;
                scan.savetypeLine.clear();
                continued = &scan.savetypeLine;
            } else if (reading.name == hardwareKey) {
                hardwareValue = reading.value;
                scan.hardwareLine.clear();
                continued = &scan.hardwareLine;
            } else {
                continued = &scan.otherLines;
            }
            continued->push_back({at, end, reading.indented});
            break;
        case PieceKind::Continuation:
            if (!inGame)
                break;
            // A continuation's value replaces the one before it and is not joined to it, yet its
            // piece is kept along with the setting's, so both are copied together.
            copy.end = end;
            if (lastKey == savetypeKey)
                savetypeValue = reading.value;
            else if (lastKey == hardwareKey)
                hardwareValue = reading.value;
            if (continued)
                continued->push_back({at, end, false});
            break;
        case PieceKind::Unreadable:
            // It says nothing to mGBA; it stays with the setting it follows, where it may be the
            // rest of that setting's long line.
            if (!inGame)
                break;
            copy.end = end;
            (continued ? continued : &scan.otherLines)->push_back({at, end, reading.indented});
            break;
        }
    }
    closeCopy();

    // A header alone counts as an override, even with no setting under it.
    scan.values.hasOverride = !scan.copies.copies.empty();
    if (savetypeValue)
        scan.values.saveType = readSavetype(*savetypeValue);
    if (hardwareValue)
        scan.values.hardware = readHardware(*hardwareValue);
    return scan;
}

// Tries the name by reading its header back: a code with a line feed in it, or one too long for a
// single piece, gives a first piece shorter than the line.
bool mgbaCanName(std::string_view gameCode)
{
    const std::string section = overrideSection(gameCode);
    const std::string line = '[' + section + "]\n";
    PieceCursor cursor(line);
    std::string_view piece;
    if (!cursor.next(piece) || piece.size() != line.size())
        return false;
    const PieceReading reading = readPiece(piece, false, false);
    return reading.kind == PieceKind::Header && reading.name == section;
}

OverrideValues lookupOverride(std::string_view bytes, std::string_view gameCode)
{
    return scanOverride(bytes, gameCode).values;
}

// A code that cannot stand in a header gives Unnamed and empty bytes, which must not be written as
// the file.
OverrideSaveResult saveOverride(std::string_view fileBytes, std::string_view gameCode,
                                const GameSettings &shown, std::string buffer)
{
    OverrideSaveResult result;
    if (!mgbaCanName(gameCode)) {
        result.outcome = OverrideSaveResult::Outcome::Unnamed;
        return result;
    }
    const OverrideScan scan = scanOverride(fileBytes, gameCode);
    const OverrideChange change = overrideChange(shown, scan.values);

    result.replaced = scan.values.hasOverride;
    std::string &out = result.bytes;
    // The caller's buffer is reused for its storage. `fileBytes` must not view that same string,
    // as it is still read while `out` fills.
    out = std::move(buffer);
    out.clear();
    out.reserve(fileBytes.size() + gameCode.size() + 64);
    const std::string_view ending =
        appendOutsideCopies(out, fileBytes, scan.copies, LineBreaks::LfOnly);

    out += '[';
    out += overrideSection(gameCode);
    out += ']';
    out += ending;

    // A type that would not change keeps its old pieces, byte for byte where possible. A change
    // that is neither AsItWas nor Set writes no savetype line, which drops the old one.
    const bool typeAsItWas =
        change.type == OverrideChange::Type::AsItWas
        || (change.type == OverrideChange::Type::Set && scan.values.saveType == change.saveType);
    if (typeAsItWas) {
        appendPieces(out, fileBytes, scan.savetypeLine, ending);
    } else if (change.type == OverrideChange::Type::Set) {
        out += savetypeKey;
        out += '=';
        out += savetypeName(change.saveType);
        out += ending;
    }

    if (!change.hardware || scan.values.hardware == change.hardware) {
        appendPieces(out, fileBytes, scan.hardwareLine, ending);
    } else {
        out += hardwareKey;
        out += '=';
        out += std::to_string(*change.hardware);
        out += ending;
    }

    appendPieces(out, fileBytes, scan.otherLines, ending);
    return result;
}

// Saves into an empty file and joins the lines after the header with spaces, such as "savetype=A
// hardware=0".
std::string overrideLines(std::string_view gameCode, const GameSettings &settings)
{
    const OverrideSaveResult saved = saveOverride({}, gameCode, settings);
    std::string_view rest = saved.bytes;
    // With no line feed, npos + 1 wraps to 0 and nothing is removed, so the empty bytes of an
    // unnamed game give an empty text.
    rest.remove_prefix(std::min(rest.size(), rest.find('\n') + 1)); // the header
    std::string text;
    while (!rest.empty()) {
        const std::size_t lf = rest.find('\n');
        if (!text.empty())
            text += ' ';
        text += rest.substr(0, lf);
        rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
    }
    return text;
}

// Compares values, not bytes, so moving the section or merging its copies is no change. A game
// without an override gives false, though a save may add one.
bool saveChangesOverride(std::string_view configBytes, std::string_view gameCode,
                         const GameSettings &shown)
{
    const OverrideValues before = lookupOverride(configBytes, gameCode);
    if (!before.hasOverride)
        return false;
    const OverrideSaveResult saved = saveOverride(configBytes, gameCode, shown);
    if (saved.outcome != OverrideSaveResult::Outcome::Written)
        return false;
    const OverrideValues after = lookupOverride(saved.bytes, gameCode);
    return after.saveType != before.saveType || after.hardware != before.hardware;
}

} // namespace tamsel::mgba
