// The C and C++ libraries' readers.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

// Opens files by path through C++ streams, C stdio and POSIX descriptors, and returns a line, a
// word, a size, raw bytes or an open handle. The stream readers have no error result: a file that
// does not open gives an empty string, just as an empty first line does. The stdio and descriptor
// functions report through null or negative values instead.
std::string firstLine(const std::string& path)
{
    std::fstream in(path, std::ios::in);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string wideFirstLine(const char* path)
{
    std::basic_ifstream<char> in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

long sizeOf(const char* path)
{
    FILE* f = fopen64(path, "rb");
    if (f == nullptr)
        return -1;
    std::fseek(f, 0, SEEK_END);
    // The position after seeking to the end is the size in bytes: a file of 10 bytes gives 10.
    const long size = std::ftell(f);
    std::fclose(f);
    return size;
}

ssize_t headOf(const char* path, char* buffer, size_t size)
{
    const int fd = ::open(path, O_RDONLY);
    const ssize_t got = ::read(fd, buffer, size);
    ::close(fd);
    // May be less than size, since read is called once; it is 0 at the end of the file and -1 on
    // failure. The buffer gets no terminating zero.
    return got;
}

namespace fs = std::filesystem;

bool copied(const fs::path& from, const fs::path& to)
{
    // fs::copy returns void, so the comma and true supply the bool that && needs.
    return fs::copy_file(from, to) && (fs::copy(from, to), true);
}

// Opened to be written, or a folder opened to flush its names: no read.
int lockOf(const char* path, const char* folder)
{
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const int dir = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd + dir;
}

std::string firstWord(const char* path)
{
    std::ifstream in(path);
    std::wifstream wide(path);
    std::filebuf buffer;
    buffer.open(path, std::ios::in);
    std::string word;
    in >> word;
    // Extraction stops at white space, so a file starting with "left 40" gives "left".
    return word;
}

FILE* reopened(const char* path, FILE* stream)
{
    return freopen(path, "r", stream) != nullptr ? stream : fopen(path, "r");
}

int relativeOf(int folder, const char* name)
{
    return openat(folder, name, O_RDONLY) + static_cast<int>(::syscall(SYS_open, name, O_RDONLY));
}
