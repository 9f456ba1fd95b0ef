// What a database file is, looked at before the program works on it: a
// file the program cannot write, a damaged file or one that is no database
// would otherwise open and fail only at the first save or the first read
// of a damaged page.
#pragma once

#include <QString>

namespace adodb {

struct DatabaseFileCheck {
    enum class State {
        Ok,
        Missing,         // no such file (the open says so itself)
        Unreadable,      // the file cannot be read
        ReadOnly,        // the file cannot be written
        FolderReadOnly,  // its folder cannot be written (the journal files live there)
        NotADatabase,    // the file is no database of this engine
        Damaged,         // the engine's own quick check fails, or the file is cut short
    };
    State state = State::Ok;
    QString path;    // the file looked at (a relative name taken from the data folder, as the open takes it)
    QString detail;  // the engine's or the system's words, for the log
};

// Looks at the database file `name` of a file engine: whether this process
// can read and write it and its folder, and whether it passes the engine's
// quick check of its pages. A file another process holds locked is not
// waited for: it is told Ok and left to the open.
DatabaseFileCheck CheckDatabaseFile(const QString& name);

}  // namespace adodb
