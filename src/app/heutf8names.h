#ifndef QS_APP_HEUTF8NAMES_H
#define QS_APP_HEUTF8NAMES_H

// File names and command-line arguments as UTF-8 whatever the locale: build
// machines and cron run the program under LANG=C or LC_ALL=C, where the C
// library and the toolkit take every byte above 127 for no character.

// Called first thing at start-up, before the toolkit is started. Under the
// C or POSIX locale the character type becomes C.UTF-8, for this process
// and (through the environment) for the window toolkit, which sets the
// locale from the environment again, and for the programs it starts; the
// toolkit's conversion of the arguments and file names then reads UTF-8.
// Nothing changes under any other locale.
void heUseUtf8Names();

#endif
