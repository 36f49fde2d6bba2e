/*
 * Resolves each output the options name, then refuses combinations that would damage one another.
 * PlanOutputs gathers the named outputs, checks the containers, adds the frame files, and then
 * compares everything by key, against the standard streams and against the input. Nothing is
 * created or opened for writing here, so the verdict describes the file system as it stood during
 * the call. The first clash found is thrown as a RenderError, and a plan is returned only when
 * there is none.
 */
#include "render/output_plan.h"

#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "cli/quoted_text.h"
#include "render/output_names.h"
#include "render/output_place.h"
#include "render/render_error.h"

namespace render {

namespace {

// An output's place together with the words that name it, so that a clash found later can still be
// reported in terms of the option the user gave.
struct PlannedOutput {
  std::string what;  // "--video 'v.mp4'", for messages
  OutputPlace place;
};

std::string Named(std::string_view option, const std::filesystem::path& name) {
  return std::string(option) + " " + cli::QuotedText(name.string());
}

// The message names `second` before `first`; the key check passes the output listed earlier as
// `first`.
[[noreturn]] void RefuseClash(const std::string& first, const std::string& second) {
  throw RenderError(second + " and " + first +
                    " reach one file: give each output a file of its own");
}

bool WrittenThroughDescriptor(const OutputPlace& place) {
  return place.kind == PlaceKind::Descriptor;
}

bool WrittenInPlace(const OutputPlace& place) {
  return place.kind == PlaceKind::Descriptor || place.kind == PlaceKind::SpecialFile;
}

// The frame files of --every-frame: those that exist (each may be a link) resolved one by one,
// those still to come known by their folder and their number.
struct FrameFileSet {
  // The --output path, from which the frame names are derived.
  std::filesystem::path output;
  // The highest frame number; frames count from 1.
  std::uint32_t frames = 0;
  std::optional<OutputPlace> folder;  // none: the folder cannot be read
  std::vector<PlannedOutput> existing;

  // The frame file that `place`, a new file, would be, or none.
  std::optional<std::string> NewFrameAt(const OutputPlace& place) const {
    // A new file carries its folder's device and inode, so this asks whether it would lie in the
    // frame folder, however that folder was spelled.
    if (place.kind != PlaceKind::NewFile || !folder || place.device != folder->device ||
        place.inode != folder->inode) {
      return std::nullopt;
    }
    const std::optional<std::uint32_t> number = FrameNumberOf(output, place.newName);
    // With output out.png and 100 frames, out-000042.png is a frame of this run, while
    // out-000101.png and out-000000.png are not and may be used by another output.
    if (!number || *number < 1 || *number > frames) {
      return std::nullopt;
    }
    return place.newName;
  }
};

FrameFileSet ListFrameFiles(const RenderOptions& options) {
  FrameFileSet files;
  files.output = options.output;
  files.frames = options.frames;
  // A bare output name has an empty parent, which cannot be listed, so the current folder is used.
  const std::filesystem::path folder =
      options.output.has_parent_path() ? options.output.parent_path() : ".";
  const OutputPlace folderPlace = ResolveInput(folder);
  if (folderPlace.kind != PlaceKind::Unknown) {
    files.folder = folderPlace;
  }
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty listing instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::optional<std::uint32_t> number =
        FrameNumberOf(options.output, entry.path().filename().string());
    if (!number || *number < 1 || *number > options.frames) {
      continue;
    }
    // The path is rebuilt from the number, so that it is spelled as FrameFilePath spells it. It
    // ends in .png and so is never "-", which is why no standard output descriptor is needed and
    // -1 will do.
    const std::filesystem::path path = FrameFilePath(options.output, *number);
    files.existing.push_back({Named("--every-frame", path), ResolveOutput(path, -1)});
  }
  return files;
}

void CheckContainer(const RenderOptions& options, const OutputPlace& video,
                    const OutputPlace& animation) {
  if (options.video) {
    const VideoContainer* container = FindVideoContainer(*options.video);
    if (container != nullptr && NeedsRegularFile(*container) && WrittenInPlace(video)) {
      throw RenderError(Named("--video", *options.video) + ": an " + std::string(container->title) +
                        " file is read back at the end to move its index to the front, so it "
                        "needs a regular file; WebM (.webm) and Matroska (.mkv) can be streamed "
                        "to a pipe, a FIFO or a device");
    }
  }
  if (options.animation && WrittenThroughDescriptor(animation)) {
    throw RenderError(Named("--animation", *options.animation) +
                      ": an animated WebP is gone back into at the end to write its size, so it "
                      "needs a file name of its own, not an open stream");
  }
}

}  // namespace

bool NeedsRegularFile(const VideoContainer& container) {
  // The muxer options decide, not the container's name or extension: a container whose options
  // mention faststart is held to a regular file.
  return container.muxerOptions.find("faststart") != std::string_view::npos;
}

OutputPlan PlanOutputs(const RenderOptions& options, const StandardStreams& streams) {
  const int outputDescriptor = ::fileno(streams.output);
  std::vector<PlannedOutput> outputs{
      {Named("--output", options.output), ResolveOutput(options.output, outputDescriptor)}};
  // Both stay Unknown when their option is absent; CheckContainer looks at each only when its
  // option is set.
  OutputPlace video;
  OutputPlace animation;
  if (options.spotsLog) {
    outputs.push_back({Named("--spots-log", *options.spotsLog),
                       ResolveOutput(*options.spotsLog, outputDescriptor)});
  }
  if (options.video) {
    video = ResolveOutput(*options.video, outputDescriptor);
    outputs.push_back({Named("--video", *options.video), video});
  }
  if (options.animation) {
    animation = ResolveOutput(*options.animation, outputDescriptor);
    outputs.push_back({Named("--animation", *options.animation), animation});
  }
  CheckContainer(options, video, animation);

  if (options.frameFiles == FrameFiles::EveryFrame) {
    const FrameFileSet frames = ListFrameFiles(options);
    // Frame files that do not exist yet are not in the list, so the named outputs are tested
    // against their pattern here. Those that exist are appended below and go through the key
    // check, which also catches links.
    for (const PlannedOutput& output : outputs) {
      if (const std::optional<std::string> frame = frames.NewFrameAt(output.place)) {
        RefuseClash(Named("--every-frame", *frame), output.what);
      }
    }
    outputs.insert(outputs.end(), frames.existing.begin(), frames.existing.end());
  }
  // By key, so that a folder of a million earlier frames is checked in one pass.
  std::map<PlaceKey, const PlannedOutput*> reached;
  // The map points into outputs, so the vector must not grow from here on.
  for (const PlannedOutput& output : outputs) {
    for (const PlaceKey& key : KeysOf(output.place)) {
      // emplace keeps the first output that claimed a key. If --output is a.png and --video is a
      // link to it, both give the same device and inode, so the second insertion fails and the two
      // are refused.
      const auto [found, added] = reached.emplace(key, &output);
      if (!added && found->second != &output) {
        RefuseClash(found->second->what, output.what);
      }
    }
  }

  OutputPlan plan;
  const OutputPlace standardOutput = PlaceOfDescriptor(outputDescriptor);
  const OutputPlace standardError = PlaceOfDescriptor(::fileno(streams.error));
  for (const PlannedOutput& output : outputs) {
    if (WrittenThroughDescriptor(output.place)) {
      // Compared by place, not by number: after 3>&1, /dev/fd/3 shares its file with descriptor 1
      // and counts as standard output too, unless that file is /dev/null.
      plan.dataOnStandardOutput =
          plan.dataOnStandardOutput || SamePlace(output.place, standardOutput);
      // Writing through a descriptor replaces no file, so the checks below do not concern it.
      continue;
    }
    // A file a standard stream is open on, replaced by name, would lose what the stream held.
    if (output.place.kind == PlaceKind::RegularFile) {
      if (SamePlace(output.place, standardOutput)) {
        RefuseClash("standard output", output.what);
      }
      if (SamePlace(output.place, standardError)) {
        RefuseClash("standard error", output.what);
      }
    }
  }
  if (options.input) {
    // An input that does not exist has no keys and passes; so does /dev/null, which an output
    // cannot damage.
    const OutputPlace input = ResolveInput(*options.input);
    // The list includes existing frame files and descriptors, so an input that is an earlier
    // frame, or the file standard output is redirected to as an output, is refused as well.
    for (const PlannedOutput& output : outputs) {
      if (SamePlace(output.place, input)) {
        throw RenderError(output.what + " reaches the file " + Named("--input", *options.input) +
                          " reads: the picture would be replaced by its own result");
      }
    }
  }
  return plan;
}

}  // namespace render
