// Outputs are files, not names: the real executable, run through a shell so that its redirections
// (">>", "2>>", "3>>") apply, with symbolic and hard links, linked folders, the names of the
// descriptor table, FIFOs with a reader, and signals sent while a run puts its files in place.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "render/png_io.h"
#include "tests/render/test_support.h"

namespace render {
namespace {

namespace fs = std::filesystem;
using render_test::ExpectOneLineFailure;
using render_test::FileNames;
using render_test::FreshTestDir;
using render_test::Lines;
using render_test::ProcessResult;
using render_test::ReadBytes;
using render_test::RendererPath;
using render_test::RunProcess;
using render_test::WriteBytes;
using Names = std::set<std::string>;

const std::vector<std::string> SMALL_RUN{"--seed", "7", "--size", "24x16", "--frames", "3"};

// `setup` and the renderer run by one shell in `work`; `redirections` apply to the renderer.
ProcessResult RunInShell(const std::string& setup, const std::string& redirections,
                         const std::vector<std::string>& arguments, const fs::path& work) {
  std::string script = setup + "\nexec \"$0\"";
  for (std::size_t i = 1; i <= arguments.size(); ++i) {
    script += " \"${" + std::to_string(i) + "}\"";
  }
  script += " " + redirections;
  std::vector<std::string> argv{"/bin/sh", "-c", script, RendererPath().string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunProcess(argv, work);
}

std::vector<std::string> Concat(std::vector<std::string> first,
                                const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Every file of `folder` (links as their targets' names) with its bytes.
std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (fs::is_symlink(entry.symlink_status())) {
      contents[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (fs::is_regular_file(entry.symlink_status())) {
      contents[name] = ReadBytes(entry.path());
    } else {
      contents[name] = "(not a file)";
    }
  }
  return contents;
}

// Two outputs that reach one file, or an output that reaches the input or a standard stream's
// file by another name, are refused before anything is written: every file stays as it was.
TEST(OutputAliases, OutputsThatReachOneFileAreRefusedWithNothingWritten) {
  struct Case {
    std::string name;
    std::string setup;
    std::string redirections;
    std::vector<std::string> outputs;
    std::string complaint;
  };
  const Case cases[] = {
      {"a link to another output",
       "ln -s o.png v.mp4",
       "",
       {"--output", "o.png", "--video", "v.mp4"},
       "--video 'v.mp4' and --output 'o.png' reach one file"},
      {"a dangling link to another output",
       "ln -s new.mkv o.png",
       "",
       {"--output", "o.png", "--video", "new.mkv"},
       "--video 'new.mkv' and --output 'o.png'"},
      {"a hard link",
       "echo OLD > a.jsonl; ln a.jsonl b.png",
       "",
       {"--output", "b.png", "--spots-log", "a.jsonl"},
       "--spots-log 'a.jsonl' and --output 'b.png'"},
      {"a linked folder",
       "mkdir d; ln -s d e",
       "",
       {"--output", "d/o.png", "--spots-log", "e/o.png"},
       "--spots-log 'e/o.png' and --output 'd/o.png'"},
      {"a frame file still to come",
       "",
       "",
       {"--output", "o.png", "--every-frame", "--spots-log", "o-000002.png"},
       "--spots-log 'o-000002.png' and --every-frame 'o-000002.png'"},
      {"an existing frame file linked to another output",
       "ln -s v.mkv o-000003.png",
       "",
       {"--output", "o.png", "--every-frame", "--video", "v.mkv"},
       "--every-frame 'o-000003.png' and --video 'v.mkv'"},
      {"a frame file linked to another frame",
       "echo OLD > o-000001.png; ln -s o-000001.png o-000002.png",
       "",
       {"--output", "o.png", "--every-frame"},
       "--every-frame 'o-000002.png' and --every-frame 'o-000001.png'"},
      {"two names of standard output",
       "",
       "",
       {"--output", "/dev/stdout", "--spots-log", "-"},
       "--spots-log '-' and --output '/dev/stdout' reach one file"},
      {"standard output and a descriptor open on it",
       "",
       "3>&1",
       {"--output", "-", "--spots-log", "/dev/fd/3"},
       "--spots-log '/dev/fd/3' and --output '-'"},
      {"standard output's file by its name",
       "echo OLD > g",
       ">> g",
       {"--output", "g"},
       "--output 'g' and standard output reach one file"},
      {"standard error's file by its name",
       "echo OLD > e",
       "2>> e",
       {"--output", "o.png", "--spots-log", "e"},
       "--spots-log 'e' and standard error reach one file"},
      {"the input",
       "cp in.png keep.png",
       "",
       {"--input", "in.png", "--output", "in.png"},
       "--output 'in.png' reaches the file --input 'in.png' reads"},
      {"the input by a link",
       "ln -s in.png l.png",
       "",
       {"--input", "l.png", "--output", "o.png", "--animation", "in.png.webp", "--spots-log",
        "in.png"},
       "--spots-log 'in.png' reaches the file --input 'l.png' reads"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path work = FreshTestDir();
    render_test::SavePng(work / "in.png", render_test::BlackImage({24, 16}));
    const std::map<std::string, std::string> before = [&] {
      RunInShell(c.setup, "", {"--version"}, work);
      return Contents(work);
    }();
    std::vector<std::string> arguments{"--seed", "7", "--frames", "3"};
    if (std::find(c.outputs.begin(), c.outputs.end(), "--input") == c.outputs.end()) {
      arguments = Concat(arguments, {"--size", "24x16"});
    }
    // The setup ran already; the shell only sets up the redirections now.
    const ProcessResult result =
        RunInShell(":", c.redirections, Concat(arguments, c.outputs), work);
    EXPECT_EQ(result.exitCode, 2) << result.err;
    std::map<std::string, std::string> after = Contents(work);
    // Where standard error is the file, the refusal follows what it held.
    if (c.redirections == "2>> e") {
      EXPECT_TRUE(after["e"].starts_with("OLD\n")) << after["e"];
      const std::string refusal = after["e"].substr(4);
      after["e"] = before.at("e");
      EXPECT_EQ(result.err, "");
      ASSERT_EQ(Lines(refusal).size(), 1u) << refusal;
      EXPECT_NE(refusal.find(c.complaint), std::string::npos) << refusal;
      EXPECT_EQ(after, before);
      continue;
    }
    const std::vector<std::string> lines = Lines(result.err);
    ASSERT_EQ(lines.size(), 1u) << result.err;
    const std::string& line = lines.back();
    EXPECT_TRUE(line.starts_with("quorvel-render: ")) << line;
    EXPECT_NE(line.find(c.complaint), std::string::npos) << line;
    EXPECT_EQ(result.out.find("seed"), std::string::npos) << "refused before any work";
    EXPECT_EQ(after, before);
  }
}

// A name that reaches an open standard stream or another open descriptor is written through it:
// appended where the shell opened it for appending, never replaced; messages go to standard error
// whenever standard output carries data.
TEST(OutputAliases, NamesOfOpenDescriptorsAreWrittenThroughThem) {
  const fs::path reference = FreshTestDir();
  ASSERT_EQ(render_test::RunRenderer(
                Concat(SMALL_RUN, {"--output", "o.png", "--spots-log", "s.jsonl"}), reference)
                .exitCode,
            0);
  const std::string log = ReadBytes(reference / "s.jsonl");
  const std::string png = ReadBytes(reference / "o.png");
  ASSERT_EQ(Lines(log).size(), 3u);

  struct Case {
    std::string name;
    std::string redirections;
    std::vector<std::string> outputs;
    std::string file;      // the file the shell opened, "OLD\n" before the run
    std::string expected;  // what it holds after
    bool messagesOnError;
  };
  const Case cases[] = {
      {"/dev/stdout under >>",
       ">> f",
       {"--output", "x.png", "--spots-log", "/dev/stdout"},
       "f",
       "OLD\n" + log,
       true},
      {"- under >>", ">> f", {"--output", "x.png", "--spots-log", "-"}, "f", "OLD\n" + log, true},
      {"/dev/stderr under 2>>",
       "2>> f",
       {"--output", "x.png", "--spots-log", "/dev/stderr"},
       "f",
       "OLD\n" + log,
       false},
      {"/dev/fd/3 under 3>>",
       "3>> f",
       {"--output", "x.png", "--spots-log", "/dev/fd/3"},
       "f",
       "OLD\n" + log,
       false},
      {"/proc/self/fd/1 under >>",
       ">> f",
       {"--output", "x.png", "--spots-log", "/proc/self/fd/1"},
       "f",
       "OLD\n" + log,
       true},
      {"a link to /dev/stdout under >>",
       ">> f",
       {"--output", "x.png", "--spots-log", "out"},
       "f",
       "OLD\n" + log,
       true},
      {"the picture to /dev/stdout under >", "> f", {"--output", "/dev/stdout"}, "f", png, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path work = FreshTestDir();
    WriteBytes(work / c.file, "OLD\n");
    const ProcessResult result =
        RunInShell("ln -s /dev/stdout out", c.redirections, Concat(SMALL_RUN, c.outputs), work);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::string held = ReadBytes(work / c.file);
    if (c.redirections.starts_with("2")) {
      // Standard error also carries the messages the run chose to put there, if any.
      EXPECT_TRUE(held.starts_with(c.expected)) << held;
    } else {
      EXPECT_EQ(held, c.expected);
    }
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(work / "out")));
    if (c.messagesOnError) {
      EXPECT_NE(result.err.find("seed 7\n"), std::string::npos) << result.err;
    } else {
      EXPECT_NE(result.out.find("seed 7\n"), std::string::npos) << result.out;
    }
  }
}

// Into a pipe, /dev/stdout carries the picture alone, as "-" does.
TEST(OutputAliases, PictureToDevStdoutInAPipeCarriesNoText) {
  const fs::path work = FreshTestDir();
  const ProcessResult dash = render_test::RunRenderer(Concat(SMALL_RUN, {"--output", "-"}), work);
  const ProcessResult named =
      render_test::RunRenderer(Concat(SMALL_RUN, {"--output", "/dev/stdout"}), work);
  ASSERT_EQ(dash.exitCode, 0) << dash.err;
  ASSERT_EQ(named.exitCode, 0) << named.err;
  EXPECT_TRUE(named.out.starts_with("\x89PNG\r\n\x1a\n"));
  EXPECT_EQ(named.out, dash.out);
  EXPECT_EQ(named.err, "seed 7\nwrote /dev/stdout (24x16, frame 3)\n");
  EXPECT_EQ(FileNames(work), Names{});
}

// /dev/null drops what it is given, so outputs may meet there.
TEST(OutputAliases, DevNullTakesSeveralOutputs) {
  const fs::path work = FreshTestDir();
  ASSERT_EQ(::symlink("/dev/null", (work / "null").c_str()), 0);
  const ProcessResult result = render_test::RunRenderer(
      Concat(SMALL_RUN, {"--output", "/dev/null", "--spots-log", "null"}), work);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(FileNames(work), Names{"null"});
}

// A FIFO with a reader: an MP4 (read back for its fast start) and an animated WebP (gone back in
// for its size) are refused before the first frame, with no reader needed; WebM and Matroska are
// streamed without cues, and the reader gets every frame.
TEST(OutputAliases, FifosTakeOnlyContainersThatCanStream) {
  struct Case {
    std::vector<std::string> output;
    std::string complaint;  // empty: streamed
  };
  const Case cases[] = {
      {{"--video", "v.mp4"}, "--video 'v.mp4': an MP4 file is read back at the end"},
      {{"--video", "v.webm"}, ""},
      {{"--video", "v.mkv"}, ""},
      {{"--video", "v.mkv", "--video-codec", "vp9"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output[1]);
    const fs::path work = FreshTestDir();
    ASSERT_EQ(::mkfifo((work / c.output[1]).c_str(), 0600), 0);
    const std::vector<std::string> arguments =
        Concat({"--seed", "7", "--size", "32x16", "--frames", "20", "--output", "o.png"}, c.output);
    if (!c.complaint.empty()) {
      // Without a reader: the refusal must come before the FIFO is opened.
      const ProcessResult result = render_test::RunRenderer(arguments, work);
      ExpectOneLineFailure(result, c.complaint);
      EXPECT_NE(result.err.find("WebM (.webm) and Matroska (.mkv) can be streamed"),
                std::string::npos);
      EXPECT_EQ(FileNames(work), Names{c.output[1]});
      continue;
    }
    const ProcessResult result = RunInShell("cat " + c.output[1] + " > got &", "", arguments, work);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find(", streamed without cues)"), std::string::npos) << result.out;
    for (int wait = 0; wait < 500 && ReadBytes(work / "got").empty(); ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const ProcessResult probe =
        RunProcess({QUORVEL_FFPROBE_EXE, "-v", "error", "-count_frames", "-show_entries",
                    "stream=nb_read_frames", "-of", "csv=p=0", "got"},
                   work);
    EXPECT_EQ(probe.out, "20\n") << probe.err;
    const ProcessResult mkv = RunProcess({QUORVEL_MKVMERGE_EXE, "-J", "got"}, work);
    EXPECT_EQ(mkv.exitCode, 0) << mkv.out;
  }
}

// A FIFO whose reader holds it open and reads nothing: the video's writes wait for good, and
// SIGTERM or SIGINT ends the wait at once, by the signal, with nothing left behind.
TEST(OutputAliases, SignalEndsAWaitForAReaderThatReadsNothing) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    const fs::path work = FreshTestDir();
    ASSERT_EQ(::mkfifo((work / "v.mkv").c_str(), 0600), 0);
    render_test::ChildProcess holder({"/bin/sh", "-c", "exec 3<v.mkv; sleep 60"}, work);
    render_test::ChildProcess child({RendererPath().string(), "--seed", "7", "--size", "320x240",
                                     "--frames", "100000", "--output", "o.png", "--video", "v.mkv"},
                                    work);
    // The pipe's buffer fills within a few frames; then the renderer waits in a write.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(child.Pid(), signal), 0);
    const ProcessResult result = child.Wait();
    const auto took = std::chrono::steady_clock::now() - sent;
    EXPECT_EQ(result.exitCode, -signal) << result.err;
    EXPECT_LT(took, std::chrono::seconds(2));
    EXPECT_EQ(FileNames(work), Names{"v.mkv"});
  }
}

// A reader that goes away: the write fails, the temporary files go, and the run dies by SIGPIPE
// as a pipeline's writer does.
TEST(OutputAliases, ReaderThatGoesAwayLeavesNoTemporaryFile) {
  const fs::path work = FreshTestDir();
  ASSERT_EQ(::mkfifo((work / "v.mkv").c_str(), 0600), 0);
  render_test::ChildProcess reader({"/bin/sh", "-c", "head -c 100 v.mkv > /dev/null"}, work);
  const ProcessResult result =
      render_test::RunRenderer({"--seed", "7", "--size", "320x240", "--frames", "100000",
                                "--output", "o.png", "--video", "v.mkv", "--spots-log", "s.jsonl"},
                               work);
  EXPECT_EQ(result.exitCode, -SIGPIPE) << result.err;
  EXPECT_EQ(result.err, "quorvel-render: cannot write 'v.mkv': Broken pipe\n");
  EXPECT_EQ(FileNames(work), Names{"v.mkv"});
  reader.Wait();
}

// An MP4 or an animated WebP through a name of standard output is refused the same way.
TEST(OutputAliases, StreamsTakeOnlyContainersThatCanStream) {
  const fs::path work = FreshTestDir();
  ExpectOneLineFailure(
      RunInShell(":", "", Concat(SMALL_RUN, {"--output", "o.png", "--video", "/dev/stdout"}), work),
      "--video '/dev/stdout': the file name must end in one of");
  ASSERT_EQ(::symlink("/dev/stdout", (work / "out.mp4").c_str()), 0);
  ExpectOneLineFailure(
      RunInShell(":", "", Concat(SMALL_RUN, {"--output", "o.png", "--video", "out.mp4"}), work),
      "--video 'out.mp4': an MP4 file is read back at the end");
  ASSERT_EQ(::symlink("/dev/stdout", (work / "out.webp").c_str()), 0);
  ExpectOneLineFailure(
      RunInShell(":", "> f", Concat(SMALL_RUN, {"--output", "o.png", "--animation", "out.webp"}),
                 work),
      "--animation 'out.webp': an animated WebP is gone back into at the end");
  ASSERT_EQ(::symlink("/dev/stdout", (work / "out.mkv").c_str()), 0);
  const ProcessResult streamed =
      RunInShell(":", "> f", Concat(SMALL_RUN, {"--output", "o.png", "--video", "out.mkv"}), work);
  ASSERT_EQ(streamed.exitCode, 0) << streamed.err;
  const ProcessResult probe =
      RunProcess({QUORVEL_FFPROBE_EXE, "-v", "error", "-count_frames", "-show_entries",
                  "stream=nb_read_frames", "-of", "csv=p=0", "f"},
                 work);
  EXPECT_EQ(probe.out, "3\n") << probe.err;
}

// A signal ends a run one way: before the point of no return (the first file put in place) every
// old file stays and no temporary file is left, and the run dies by the signal; after it, every
// file is new and the run reports success with status 0. Signals are sent all along a run,
// through its frames, the encoders' flush, the MP4's fast start and the renames.
TEST(OutputAliases, InterruptedRunEndsWithAllFilesOldOrAllNew) {
  const std::vector<std::string> arguments{
      "--seed", "9",           "--size",  "320x240", "--frames", "40",          "--output",
      "o.png",  "--spots-log", "s.jsonl", "--video", "v.mp4",    "--animation", "a.webp"};
  const std::vector<std::string> outputs{"o.png", "s.jsonl", "v.mp4", "a.webp"};
  const fs::path timing = FreshTestDir();
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(render_test::RunRenderer(arguments, timing).exitCode, 0);
  const auto whole = std::chrono::steady_clock::now() - start;

  std::vector<std::string> argv{RendererPath().string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  int interrupted = 0;
  int completed = 0;
  constexpr int STEPS = 12;
  for (int step = 1; step <= STEPS; ++step) {
    SCOPED_TRACE("signal at " + std::to_string(step) + "/" + std::to_string(STEPS));
    const fs::path work = FreshTestDir();
    for (const std::string& name : outputs) {
      WriteBytes(work / name, "OLD\n");
    }
    render_test::ChildProcess child(argv, work);
    std::this_thread::sleep_for(whole * (0.6 + 0.5 * step / STEPS));
    ::kill(child.Pid(), SIGTERM);
    const ProcessResult result = child.Wait();
    EXPECT_EQ(FileNames(work), Names(outputs.begin(), outputs.end())) << "no temporary file left";
    int old = 0;
    for (const std::string& name : outputs) {
      old += ReadBytes(work / name) == "OLD\n" ? 1 : 0;
    }
    if (result.exitCode == 0) {
      ++completed;
      EXPECT_EQ(old, 0) << "a run that reports success has written every file";
      EXPECT_NE(result.out.find("wrote o.png"), std::string::npos) << result.out;
    } else {
      ++interrupted;
      EXPECT_EQ(result.exitCode, -SIGTERM) << result.err;
      EXPECT_EQ(old, static_cast<int>(outputs.size())) << "an interrupted run keeps every old file";
      EXPECT_EQ(result.out.find("wrote"), std::string::npos) << result.out;
    }
  }
  RecordProperty("interrupted", interrupted);
  RecordProperty("completed", completed);
}

}  // namespace
}  // namespace render
