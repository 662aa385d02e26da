#pragma once
// The standard streams as the program needs them: descriptors 0 to 2 open before anything else
// opens a file or a connection, a reader of standard output that leaves early costing only its
// own output, and at the end whether everything printed on standard output reached it. main
// calls these first and last.

#include <string>

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so that the first file or
// connection the program opens cannot take a standard stream's number and receive its text.
void openStandardDescriptors();
// Makes a write to a pipe or socket whose reader has gone fail with EPIPE instead of ending the
// program: the files it was asked to write are still written.
void surviveGoneReaders();
// Flushes standard output; false, with the reason, when some of what was printed on it could not
// be written (its reader left early, the disk was full).
bool standardOutputWhole(std::string& error);
