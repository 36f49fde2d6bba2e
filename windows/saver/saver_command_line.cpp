/*
 * Splits a screen saver's command line into words and turns them into either a command or a
 * one-line reason for refusal. ParseSaverCommandLine drops the program name and passes the other
 * words to ParseSaverArguments, which takes the mode from the switch letter and has ParseHandle
 * read the window number. The first word that does not fit ends the parse through Refuse, so a
 * result carries a command or an error, not both.
 */
#include "windows/saver/saver_command_line.h"

#include <cwctype>

#include "glow/unique_handle.h"
#include "win32/windows_api.h"

#include <shellapi.h>

namespace windows {

namespace {

// The largest window handle value: handles are 32-bit values, also in 64-bit processes.
constexpr std::uintptr_t MAX_HANDLE = 0xFFFFFFFFu;

// Ten characters are enough for MAX_HANDLE, 4294967295. Leading zeros count towards that limit,
// and a sign, a space or a 0x prefix is refused. Zero is refused too, so a parsed window is never
// null.
std::optional<std::uintptr_t> ParseHandle(std::wstring_view text) {
  if (text.empty() || text.size() > 10) {
    return std::nullopt;
  }
  std::uintptr_t value = 0;
  for (const wchar_t c : text) {
    if (c < L'0' || c > L'9') {
      return std::nullopt;
    }
    value = value * 10 + static_cast<std::uintptr_t>(c - L'0');
  }
  if (value == 0 || value > MAX_HANDLE) {
    return std::nullopt;
  }
  return value;
}

// The block of argument strings CommandLineToArgvW makes with LocalAlloc.
struct ArgumentBlockTraits {
  using Handle = LPWSTR*;
  static constexpr Handle EMPTY = nullptr;
  static void Release(Handle block) noexcept { ::LocalFree(block); }
};

SaverParse Refuse(std::wstring error) {
  return {std::nullopt, std::move(error)};
}

}  // namespace

SaverParse ParseSaverArguments(std::span<const std::wstring> arguments) {
  if (arguments.empty()) {
    return {SaverCommand{SaverMode::Settings, std::nullopt}, {}};
  }
  const std::wstring_view first = arguments[0];
  // The length test must come first: it makes first[1] and substr(2) valid below.
  if (first.size() < 2 || (first[0] != L'/' && first[0] != L'-')) {
    return Refuse(L"unknown argument '" + arguments[0] + L"'");
  }
  const wchar_t letter = static_cast<wchar_t>(std::towlower(first[1]));
  const std::wstring_view rest = first.substr(2);
  SaverCommand command;
  switch (letter) {
    case L's':
      command.mode = SaverMode::FullScreen;
      break;
    case L'p':
      command.mode = SaverMode::Preview;
      break;
    case L'c':
      command.mode = SaverMode::Settings;
      break;
    default:
      return Refuse(L"unknown switch '" + arguments[0] + L"'");
  }

  // The window: after ':' in the same argument, or as the next argument.
  std::optional<std::wstring_view> handleText;
  // Counts the arguments consumed: "/p 123 x" uses two, so "x" is reported as unexpected.
  std::size_t used = 1;
  if (!rest.empty()) {
    if (rest[0] != L':' || command.mode == SaverMode::FullScreen) {
      return Refuse(L"unknown switch '" + arguments[0] + L"'");
    }
    // "/p:" gives an empty text, not a missing one, so it is refused and the next argument is not
    // tried.
    handleText = rest.substr(1);
  } else if (command.mode != SaverMode::FullScreen && arguments.size() > 1) {
    handleText = arguments[1];
    used = 2;
  }
  if (handleText) {
    command.window = ParseHandle(*handleText);
    if (!command.window) {
      return Refuse(L"'" + std::wstring(*handleText) + L"' is not a window handle");
    }
  } else if (command.mode == SaverMode::Preview) {
    return Refuse(L"/p needs the window to show the preview in");
  }
  if (arguments.size() > used) {
    return Refuse(L"unexpected argument '" + arguments[used] + L"'");
  }
  return {command, {}};
}

SaverParse ParseSaverCommandLine(std::wstring_view commandLine) {
  const std::wstring line(commandLine);
  int count = 0;
  // For an empty string CommandLineToArgvW would return the program's own path, so it is not
  // called.
  const glow::UniqueHandle<ArgumentBlockTraits> words(
      line.empty() ? nullptr : ::CommandLineToArgvW(line.c_str(), &count));
  std::vector<std::wstring> arguments;
  for (int i = 1; words && i < count; ++i) {
    arguments.emplace_back(words.Get()[i]);
  }
  return ParseSaverArguments(arguments);
}

}  // namespace windows
