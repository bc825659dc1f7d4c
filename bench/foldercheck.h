#pragma once

#include <string>

// tamsel --check over a folder of 64 zipped ROMs and over one of 64 plain ROMs, each beside the
// least a program reading them needs (unzip -p one archive after another; cat of every image).
// Makes its fixtures below `root` and registers its cases; `bin` holds the program.
void registerFolderCheck(const std::string &root, const std::string &bin);

// The folder of 64 plain ROMs and the settings file the check reads, once registered.
struct CheckFixtures {
    std::string plainFolder, settings;
    int romCount = 0;
    int romKib = 0; // the size of each ROM
    int cores = 1;  // the cores the program may use
};
CheckFixtures checkFixtures();
