#pragma once

class QApplication;

// SIGTERM, SIGHUP and SIGINT (a logout, a shutdown, Ctrl+C in a terminal) close every window
// through its normal closing path, so that what the windows hold is stored before the program
// ends; the program then ends as after the user's own close. The handler only writes a byte to
// a pipe; the work happens in the event loop. A signal that was ignored when the program
// started (nohup, a background job) stays ignored.
//
// SIGXFSZ (a write past the file-size limit, `ulimit -f`) is ignored as well: the write then
// fails with EFBIG, which the store reports like a full disk, instead of the signal ending the
// program with all unsaved work.
//
// Installs once per process, after `app` exists; false when the pipe or a handler could not be
// set up (the signals then keep their default effect).
bool installTerminationSignals(QApplication& app);

// True once such a signal asked the windows to close: a window with unsaved work then closes
// without asking, as nobody is there to answer.
bool terminationRequested();
