/*
 * Reduces names and descriptors to the device and inode they reach, so that different spellings of
 * one file compare equal. ResolveOutput follows links one hop at a time, because letting the
 * kernel follow them all would hide a descriptor's name behind the file it is open on. KeysOf
 * turns the result into comparable keys, and SamePlace looks for a shared one. A name that cannot
 * be resolved has no keys and so matches nothing.
 */
#include "render/output_place.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>

namespace render {

namespace {

// As many links as the kernel follows before it reports a loop.
constexpr int MAX_LINK_HOPS = 40;

// /dev/null's device numbers on Linux.
constexpr unsigned NULL_DEVICE_MAJOR = 1;
constexpr unsigned NULL_DEVICE_MINOR = 3;

// A bare name has an empty parent, which stat would reject, so the current folder stands in.
std::filesystem::path FolderOf(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

OutputPlace FromStatus(PlaceKind kind, const struct stat& status) {
  OutputPlace place;
  place.kind = kind;
  place.device = status.st_dev;
  place.inode = status.st_ino;
  place.mode = status.st_mode;
  place.rawDevice = status.st_rdev;
  return place;
}

// A name where nothing is: its identity is its folder's and its own name.
OutputPlace NewFileIn(const std::filesystem::path& path) {
  struct stat folder {};
  if (path.filename().empty() || ::stat(FolderOf(path).c_str(), &folder) != 0 ||
      !S_ISDIR(folder.st_mode)) {
    return {};
  }
  // Device, inode and mode are the folder's, so two new files in one folder differ only by
  // newName.
  OutputPlace place = FromStatus(PlaceKind::NewFile, folder);
  place.newName = path.filename().string();
  return place;
}

}  // namespace

bool OutputPlace::KeepsBytes() const {
  return !(S_ISCHR(mode) && ::major(rawDevice) == NULL_DEVICE_MAJOR &&
           ::minor(rawDevice) == NULL_DEVICE_MINOR);
}

int DescriptorNamedBy(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  // Nine digits fit an int, so the std::stoi below cannot overflow.
  if (name.empty() || name.size() > 9) {
    return -1;
  }
  for (char c : name) {
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) {
      return -1;
    }
  }
  std::error_code error;
  const std::filesystem::path table = std::filesystem::canonical("/proc/self/fd", error);
  if (error) {
    return -1;
  }
  // Both folders are made canonical, so /dev/fd, a link, equals /proc/self/fd. The last component
  // is left alone: following it would lead to the open file.
  const std::filesystem::path folder = std::filesystem::canonical(FolderOf(path), error);
  return !error && folder == table ? std::stoi(name) : -1;
}

OutputPlace PlaceOfDescriptor(int descriptor) {
  struct stat status {};
  OutputPlace place;
  if (::fstat(descriptor, &status) == 0) {
    place = FromStatus(PlaceKind::Descriptor, status);
  }
  // Set even when fstat fails: the place then keeps mode 0, and KeysOf gives its number alone.
  place.kind = PlaceKind::Descriptor;
  place.descriptor = descriptor;
  return place;
}

OutputPlace ResolveOutput(const std::filesystem::path& name, int standardOutput) {
  if (name.native() == "-") {
    return PlaceOfDescriptor(standardOutput);
  }
  std::filesystem::path path = name;
  for (int hop = 0; hop <= MAX_LINK_HOPS; ++hop) {
    // Comes before lstat, since the table's entries look like links themselves. /dev/stdout fails
    // here on the first hop, is read as a link to /proc/self/fd/1, and gives descriptor 1 once
    // that path is reached.
    if (const int descriptor = DescriptorNamedBy(path); descriptor >= 0) {
      return PlaceOfDescriptor(descriptor);
    }
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
      // After a dangling link, path is already the link's target, so the place is where the file
      // would be created.
      return NewFileIn(path);
    }
    if (!S_ISLNK(status.st_mode)) {
      if (S_ISREG(status.st_mode)) {
        return FromStatus(PlaceKind::RegularFile, status);
      }
      return S_ISDIR(status.st_mode) ? OutputPlace{} : FromStatus(PlaceKind::SpecialFile, status);
    }
    std::error_code error;
    const std::filesystem::path link = std::filesystem::read_symlink(path, error);
    if (error) {
      return {};
    }
    // A relative link counts from the folder that holds it: /out/a linking to b.png gives
    // /out/b.png.
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
  return {};
}

OutputPlace ResolveInput(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    return {};
  }
  // A folder comes out as SpecialFile too, which is enough for callers that only ask whether
  // something is there.
  return FromStatus(S_ISREG(status.st_mode) ? PlaceKind::RegularFile : PlaceKind::SpecialFile,
                    status);
}

std::vector<PlaceKey> KeysOf(const OutputPlace& place) {
  std::vector<PlaceKey> keys;
  // The number's key has device and inode 0 and the file's key has descriptor -1, so the two kinds
  // never match each other. A descriptor open on /dev/null still gives its number.
  if (place.kind == PlaceKind::Descriptor) {
    keys.push_back({place.descriptor, 0, 0, {}});
  }
  if (place.kind != PlaceKind::Unknown && place.mode != 0 && place.KeepsBytes()) {
    keys.push_back({-1, place.device, place.inode,
                    place.kind == PlaceKind::NewFile ? place.newName : std::string()});
  }
  return keys;
}

bool SamePlace(const OutputPlace& a, const OutputPlace& b) {
  const std::vector<PlaceKey> keys = KeysOf(b);
  for (const PlaceKey& key : KeysOf(a)) {
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
      return true;
    }
  }
  return false;
}

}  // namespace render
