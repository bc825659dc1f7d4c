/* zipit: extracts one named entry of a ZIP archive as a file in a folder.
 *
 *   short ExtractFile(char *archivePath, char *entryName, const char *folder,
 *                     short junkPaths, short ignoreCase, short overwrite);
 *
 * archivePath  the archive, zero-terminated 8-bit text: the system's file-name encoding, and
 *              on Windows UTF-8 (any name, not only those of the ANSI code page).
 *              It is opened only when it is a regular file (ZIPIT_NOT_A_FILE otherwise), so
 *              a FIFO or a device never blocks the call.
 * entryName    the entry's name as stored in the archive, in whatever encoding it is; the
 *              file is written under those same bytes (on Windows, under those bytes read as
 *              UTF-8). With ignoreCase set, the buffer
 *              receives the name as the archive stores it (same length, so it always fits).
 * folder       where the file goes; the name's "/"-separated folders are made below it
 *              unless junkPaths is set, in which case only the name's last step is used.
 * overwrite    0: an existing file of that name is left alone and ZIPIT_EXISTS returned;
 *              otherwise it is replaced.
 *
 * The file is written beside its final name and renamed into place only once it is whole,
 * so a failed extraction leaves no file behind. An entry larger than ZIPIT_MAX_ENTRY_SIZE
 * bytes, as the archive states it, is refused before anything is written; so is a name
 * that begins with "/" or "\", holds a ":" or has a ".." step.
 *
 *   short InflateEntry(const char *archivePath, const char *entryName, char *buffer,
 *                      long capacity, long *size, ZipitPieceFn onPiece, void *context);
 *
 * Inflates one entry into the caller's memory; nothing is written to disk.
 * archivePath  as for ExtractFile. It is opened only when it is a regular file, so a FIFO
 *              or a device never blocks the call.
 * entryName    the entry's name, matched exactly with the bytes the archive stores.
 * buffer       receives the entry's bytes; capacity is its size. An entry larger than
 *              capacity or than ZIPIT_MAX_ENTRY_SIZE, as the archive states it, is refused
 *              before anything is inflated. A buffer of ZIPIT_MAX_ENTRY_SIZE bytes takes any
 *              entry; the pages past the entry's end are never touched.
 * size         when not null, receives the number of bytes inflated into buffer, the whole
 *              entry on ZIPIT_OK.
 * onPiece      when not null, called after each piece is inflated, in order, with the piece
 *              (where it lies in buffer) and its length, so the caller can work on the entry
 *              as it comes; returning nonzero stops the inflation with ZIPIT_STOPPED.
 * Results: ZIPIT_OK, ZIPIT_BAD_ARGUMENT, ZIPIT_NOT_AN_ARCHIVE, ZIPIT_NOT_A_FILE,
 * ZIPIT_NO_SUCH_ENTRY, ZIPIT_TOO_LARGE, ZIPIT_DAMAGED (also when the bytes do not match the
 * stated size or checksum), ZIPIT_STOPPED.
 */
#ifndef ZIPIT_H
#define ZIPIT_H

#ifdef _WIN32
#define ZIPIT_API __declspec(dllexport)
#else
#define ZIPIT_API __attribute__((visibility("default")))
#endif

#define ZIPIT_MAX_ENTRY_SIZE (32L * 1024L * 1024L)

enum {
    ZIPIT_OK = 0,
    ZIPIT_BAD_ARGUMENT = 1,   /* a null pointer, or an empty name */
    ZIPIT_NOT_AN_ARCHIVE = 2, /* missing, unreadable, or not a ZIP archive */
    ZIPIT_NO_SUCH_ENTRY = 3,
    ZIPIT_TOO_LARGE = 4, /* stated size over ZIPIT_MAX_ENTRY_SIZE */
    ZIPIT_UNSAFE_NAME = 5,
    ZIPIT_EXISTS = 6,       /* the file exists and overwrite is 0 */
    ZIPIT_CANNOT_WRITE = 7, /* the folder or the file could not be made or written */
    ZIPIT_DAMAGED = 8,      /* the entry could not be read or decompressed whole */
    ZIPIT_NOT_A_FILE = 9,   /* the archive path is a folder, device, pipe or socket */
    ZIPIT_STOPPED = 10      /* InflateEntry: the caller's onPiece asked to stop */
};

typedef int (*ZipitPieceFn)(void *context, const char *piece, long size);

#ifdef __cplusplus
extern "C" {
#endif

ZIPIT_API short ExtractFile(char *archivePath, char *entryName, const char *folder, short junkPaths,
                            short ignoreCase, short overwrite);

ZIPIT_API short InflateEntry(const char *archivePath, const char *entryName, char *buffer,
                             long capacity, long *size, ZipitPieceFn onPiece, void *context);

#ifdef __cplusplus
}
#endif

#endif
