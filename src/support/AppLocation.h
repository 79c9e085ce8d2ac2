#pragma once

#include <QString>

// Where the program and its data files live, and how a data file left by an earlier installation is
// taken over. Folder paths use '/' and end with exactly one '/'.

// The path with one '/' at its end; the empty string stays empty.
QString WithTrailingSeparator(const QString &path);

// The folder of the running executable, with a trailing '/'.
QString GetAppDir();

// The folder of the files that ship with the program ("Belvaro.ini"; a database or template that is
// taken over): the application directory in a build folder or a folder of its own, the installed share
// folder ("<prefix>/share/belvaro/", found from the program's "bin" folder) when the program is installed.
QString GetShareDir();

// True when the program runs from an installed tree: its folders are shared with other programs and not
// written by it, so its data always lives in the data folder.
bool IsInstalledProgram();

// The executable's file name without folder and extension ("Belvaro").
QString GetExeBaseName();

// The folder of the database and the report templates: BELVARO_DATA_DIR when that is set, else the
// generic data location followed by "Korvent-Software/" and the executable base name. Not created here.
QString GetDataFolder();

// The folder where an earlier installation below the program-files folder may have left its files
// (Windows' VirtualStore); empty where there is none.
QString GetVirtualStoreDir();

// The rule behind GetVirtualStoreDir: when `programFilesDir` occurs in `appDir` (ignoring case), the
// local application-data folder, "VirtualStore/Program Files/" and the rest of `appDir`; otherwise empty.
QString VirtualStoreDirFor(const QString &localAppDataDir, const QString &programFilesDir, const QString &appDir);

// Copies `source` over `target`, creating the target's folders. The target is replaced only once the
// copy is complete, so a failed copy leaves an existing target as it was. On failure the user is told
// why and the result is false.
bool CopyFileChecked(const QString &source, const QString &target);

// The full path of a data file in the data folder. When the file is not there yet, a copy is taken
// from the VirtualStore folder or, failing that, from the share folder. The path is returned
// whether or not a file exists there.
QString LocateDataFile(const QString &fileName);

// Lets tests put the application directory and the VirtualStore folder into fixture folders.
void SetLocationOverridesForTesting(const QString &appDir, const QString &virtualStoreDir);
void ClearLocationOverridesForTesting();
