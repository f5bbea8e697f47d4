#pragma once

// Where the window looks for its settings file and where its pictures go by default. A program
// run from its own folder (a build tree, an unpacked copy) keeps everything beside itself; an
// installed one, whose folder it may not write, uses the user's folders.

#include <QString>
#include <string>
#include <vector>

namespace app {

// The user's configuration folder of the program, "vantix-decoder" in $XDG_CONFIG_HOME (by
// default ~/.config/vantix-decoder), without "/" at its end: the settings file is looked for
// there, and the list of recent logs is kept there. It may not exist yet.
QString UserConfigFolder();

// The folders where the window looks for its settings file and its limits file, in order, as
// bytes ending in "/": `programFolder`, then "vantix-decoder" in each of the user's
// configuration folders ($XDG_CONFIG_HOME, by default ~/.config, then $XDG_CONFIG_DIRS, by default
// /etc/xdg).
std::vector<std::string> ConfigFolders(const QString& programFolder);

// The settings file to read, as bytes for the file functions: "conf.ini" in `programFolder` when
// there is such a file; else the first "vantix-decoder/conf.ini" of the user's configuration
// folders ($XDG_CONFIG_HOME, by default ~/.config, then $XDG_CONFIG_DIRS, by default /etc/xdg);
// else the path in $XDG_CONFIG_HOME where the user would create it, which then does not exist.
std::string SettingsFilePath(const QString& programFolder);

// The default image folder, ending in "/": `programFolder` when this user may write into it and
// it is not one of the system's program folders (/usr/bin, /usr/local/bin, ...; even a user who
// may write there must not get pictures beside the system's programs); else the user's pictures
// folder ($XDG_PICTURES_DIR, by default ~/Pictures), created when missing. A pictures folder that
// cannot be created is returned all the same: saving into it then fails with its name and reason.
std::string DefaultImageFolder(const QString& programFolder);

}  // namespace app
