// Counting a process's threads and descriptors through /proc, for the checks that they do not
// pile up.
#ifndef KORVO_TESTS_PROCENTRIES_H
#define KORVO_TESTS_PROCENTRIES_H

#include <dirent.h>
#include <string>

// The entries of a folder such as /proc/self/task or /proc/PID/fd; -1 when it cannot be read.
inline int procEntries(const std::string &path)
{
    DIR *dir = opendir(path.c_str());
    if (dir == nullptr)
        return -1;
    int count = 0;
    while (const struct dirent *entry = readdir(dir))
        if (entry->d_name[0] != '.')
            count++;
    closedir(dir);
    return count;
}

// The threads of this process.
inline int threadCount()
{
    return procEntries("/proc/self/task");
}

#endif
