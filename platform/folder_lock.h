// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

// An advisory lock on a lock file in a folder, held for the object's lifetime.
// The kernel releases it when the process ends in any way, so a crash never
// leaves the folder locked; the lock file itself stays (removing it would let
// two programs lock two different files of the same name).
class FolderLock {
public:
    enum class State { Held, HeldElsewhere, NotPossible };

    explicit FolderLock(const std::string& lockFile);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return state_; }

private:
    int fd_ = -1;
    State state_ = State::NotPossible;
};
