// What an output name reaches, decided before anything is written: names are compared by the
// files they lead to, not by their spelling. A name that leads into the process's own table of
// open descriptors ("/dev/stdout", "/dev/stderr", "/dev/fd/N", "/proc/self/fd/N", or a link to
// one of them) reaches that descriptor, and is written through it as the shell opened it.
#pragma once

#include <sys/types.h>

#include <compare>
#include <filesystem>
#include <string>
#include <vector>

namespace render {

enum class PlaceKind {
  Descriptor,   // an open descriptor: "-" (1) or a name of the descriptor table
  RegularFile,  // an existing regular file, at the end of the name's links
  NewFile,      // a name in an existing folder where nothing is yet
  SpecialFile,  // an existing device, FIFO or socket, written in place
  Unknown,      // nothing that can be told apart: its folder is missing or unreadable
};

struct OutputPlace {
  PlaceKind kind = PlaceKind::Unknown;
  int descriptor = -1;  // PlaceKind::Descriptor
  // The file reached (an existing one, or what the descriptor is open on), or for a new file its
  // folder, with `newName` its name there.
  dev_t device = 0;
  ino_t inode = 0;
  mode_t mode = 0;
  dev_t rawDevice = 0;  // a device's own numbers
  std::string newName;

  // Whether the bytes reach something that holds them (not /dev/null, which drops them all).
  bool KeepsBytes() const;
};

// Where `name` leads; "-" is standard output, `standardOutput` being its descriptor. Never
// throws: a name that cannot be resolved is PlaceKind::Unknown, and its failure is reported when
// it is opened.
OutputPlace ResolveOutput(const std::filesystem::path& name, int standardOutput);

// What `path` is, after every link (an input, a folder); PlaceKind::Unknown when nothing is there.
OutputPlace ResolveInput(const std::filesystem::path& path);

// What an open descriptor is open on.
OutputPlace PlaceOfDescriptor(int descriptor);

// What tells one place from another: a descriptor's number, the file's device and inode, and for
// a new file its folder's and its name. Two places share a key exactly when SamePlace.
struct PlaceKey {
  int descriptor = -1;
  dev_t device = 0;
  ino_t inode = 0;
  std::string newName;
  auto operator<=>(const PlaceKey&) const = default;
};

// The keys of `place`: none for what holds no bytes (/dev/null) or cannot be told apart; the
// descriptor's and its file's for a descriptor.
std::vector<PlaceKey> KeysOf(const OutputPlace& place);

// Whether writing to both would put two sets of bytes into one file (or one descriptor).
bool SamePlace(const OutputPlace& a, const OutputPlace& b);

// The descriptor `path` names in the process's descriptor table, or -1: `path` (after links in
// its folders) is /proc/self/fd/N.
int DescriptorNamedBy(const std::filesystem::path& path);

}  // namespace render
