#pragma once

#include <QString>

namespace quillet {

// Folders and files that only this account may read: the store, the video copies and the
// extracted audio hold the user's own media, whatever the home folder's mode.
class PrivateFiles
{
public:
    static constexpr int kFolderMode = 0700;
    static constexpr int kFileMode = 0600;

    // Makes the folder and any missing parents, each new one with kFolderMode. An existing
    // folder is left as it is. False when the folder cannot be made.
    static bool makeFolder(const QString &path);

    // makeFolder, and an existing folder loses every right of other accounts. For folders that
    // are ours alone, never for a parent we merely live in.
    static bool makeOwnFolder(const QString &path);

    // Creates path as a new empty file with kFileMode. False when anything (a file, a folder,
    // a symbolic link, even a dangling one) already has that name; throws FileException when
    // the file cannot be created for another reason.
    static bool createNewFile(const QString &path);

    // An existing file loses every right of other accounts; a missing file is fine.
    static void restrictFile(const QString &path);

    // A folder of this account's own inside one that every account may write to (the temporary
    // folder): sharedParent/name-<account id>, made when missing, and used only when it is a
    // real folder (not a link) owned by this account with kFolderMode. When anything else holds
    // that name, a fresh folder with an unpredictable name is made beside it and kept for the
    // rest of the run, so that no other account can block, predict or redirect what goes in.
    // Throws FileException when no such folder can be made.
    static QString accountFolderIn(const QString &sharedParent, const QString &name);
};

} // namespace quillet
