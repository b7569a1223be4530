#pragma once

// Why the last load or save of a text buffer failed, as the system reported it, so that
// the user can be told the real reason.
enum class EFileFailure {
    None,
    System,      // a system call failed; nErrno is the error number it gave
    NotRegular,  // not a regular file: a folder, a device, a FIFO, a socket
    NoMemory,    // the text does not fit in memory
    LineTooLong, // a line longer than a position can address
    NotInEncoding, // loading in a given encoding: the bytes are not valid in it
    Unencodable, // saving: a character the file's encoding cannot hold (at ptBad)
    Cancelled,   // loading: the user cancelled it
};

struct SFileFailure {
    EFileFailure kind = EFileFailure::None;
    int nErrno = 0;
    // Saving: the temporary file could not be made beside the target (nTempErrno says
    // why), so the file was to be written in place; nErrno is why that failed as well.
    bool bInPlace = false;
    int nTempErrno = 0;
    // Unencodable: the line (y) and byte (x) of the character.
    int nBadLine = -1;
    int nBadChar = -1;
};
