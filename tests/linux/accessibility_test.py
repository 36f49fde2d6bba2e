#!/usr/bin/python3
"""Reads the real quorvel's windows as a screen reader does, through AT-SPI, and drives it with
the keyboard alone. Runs inside xvfb-run-test (its own X server and session bus); it starts the
accessibility bus itself.

usage: accessibility_test.py QUORVEL SCENARIO [LOCALE]
  tree        the picture, the menu button, the menu's items and the About box: names, roles,
              the focus event, and the About item's mnemonic
  menu-keys   Shift+F10 and the Menu key open the context menu; Space pauses and plays
  full-screen F10 reaches the menu in full screen (needs a window manager: with-window-manager)
  dump        prints the accessible tree of the main window (for a person to read)
The program runs in LOCALE (zh_CN.UTF-8 when none is given), whatever the environment says, and
the names read must be that locale's language: Chinese as the program always showed it, another
language as its catalog beside the program says, English where there is none.
"""
import gettext
import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

TIMEOUT = 20.0
# The texts read, by their identifiers in the catalogs, with their English sources.
ENGLISH = {
    "picture.name": "Glow animation",
    "menu.button": "Main Menu",
    "menu.pause": "&Pause",
    "menu.fullscreen": "&Full Screen",
    "menu.about": "&About Quorvel...",
    "about.title": "About Quorvel",
    "about.ok": "OK",
    "state.paused": "Paused",
}
CHINESE = {
    "picture.name": "光晕动画",
    "menu.button": "主菜单",
    "menu.pause": "暂停(&P)",
    "menu.fullscreen": "全屏(&F)",
    "menu.about": "关于 Quorvel(&A)...",
    "about.title": "关于 Quorvel",
    "about.ok": "确定",
    "state.paused": "已暂停",
}
failures = []


def texts_in(quorvel, locale):
    """What the program must say in `locale`, read from the catalogs beside it."""
    if locale.startswith("zh_CN"):
        return CHINESE
    language = locale.split(".")[0].split("@")[0]
    catalogs = os.path.join(os.path.dirname(os.path.abspath(quorvel)), "..", "share", "locale")
    found = gettext.translation("quorvel", catalogs, languages=[language, language.split("_")[0]],
                                fallback=True)
    return {identifier: found.pgettext(identifier, source)
            for identifier, source in ENGLISH.items()}


def shown(menu_text):
    """A menu text as a screen reader names it: without its mnemonic mark."""
    return menu_text.replace("&&", "\0").replace("&", "").replace("\0", "&")


def mnemonic(menu_text):
    """The key that chooses a menu item: the letter after its "&"."""
    return menu_text[menu_text.replace("&&", "__").index("&") + 1].lower()


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def spin(seconds):
    """Lets AT-SPI deliver its events for `seconds`."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def wait_for(what, find, timeout=TIMEOUT):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        found = find()
        if found:
            return found
        spin(0.1)
    return None


def children(node):
    try:
        return [node.get_child_at_index(i) for i in range(node.get_child_count())]
    except GLib.Error:
        return []


def walk(node, depth=0):
    yield node, depth
    for child in children(node):
        if child is not None:
            yield from walk(child, depth + 1)


def role(node):
    return node.get_role_name()


def application(pid):
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def window_named(pid, name):
    app = application(pid)
    for window in children(app) if app else []:
        if window is not None and window.get_name() == name:
            return window
    return None


def find(root, wanted_role, name=None):
    for node, _ in walk(root):
        if role(node) == wanted_role and (name is None or node.get_name() == name):
            return node
    return None


def showing(node):
    return node.get_state_set().contains(Atspi.StateType.SHOWING)


def dump(root):
    for node, depth in walk(root):
        description = node.get_description()
        print("  " * depth + f"[{role(node)}] {node.get_name()!r}"
              + (f" ({description})" if description else ""))


def key(window_id, keys):
    subprocess.run(["xdotool", "windowfocus", "--sync", window_id], check=True, timeout=10)
    subprocess.run(["xdotool", "key", *keys], check=True, timeout=10)


def x_window(pid, name):
    def search():
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                             capture_output=True, text=True).stdout.split()
        for wid in out:
            got = subprocess.run(["xdotool", "getwindowname", wid], capture_output=True,
                                 text=True).stdout.strip()
            if got == name:
                return wid
        return None
    return wait_for(f"window {name}", search)


class FocusEvents:
    """Every object that gains the focus, as (role, name), in order: what a screen reader says."""

    def __init__(self):
        self.seen = []
        self.listener = Atspi.EventListener.new(self.on_focus)
        self.listener.register("object:state-changed:focused")

    def on_focus(self, event):
        if event.detail1 == 1:
            self.seen.append((role(event.source), event.source.get_name()))

    def since(self, start, wanted_role, name_start=""):
        return [seen for seen in self.seen[start:]
                if seen[0] == wanted_role and seen[1].startswith(name_start)]


def menu_opened(focus, start):
    """A menu opened after event `start`: its first item gained the focus."""
    return wait_for("a menu item focused", lambda: focus.since(start, "menu item"), timeout=5)


def scenario_tree(pid, main, texts):
    picture_name, menu_button_name = texts["picture.name"], texts["menu.button"]
    about_title, ok = texts["about.title"], texts["about.ok"]
    picture = find(main, "image", picture_name)
    check(picture is not None, f"the picture is an image named {picture_name!r}")
    if picture is not None:
        check(picture.get_description() != "", "the picture has a description")
        check(picture.get_state_set().contains(Atspi.StateType.FOCUSED),
              "the picture has the focus at start")
    check(find(main, "push button", menu_button_name) is not None
          or find(main, "toggle button", menu_button_name) is not None,
          f"the menu button is named {menu_button_name!r}")
    check(find(main, "filler", "GtkDrawingArea") is None, "no widget is named by its type")

    focus = FocusEvents()
    window_id = x_window(pid, "Quorvel")
    key(window_id, ["shift+F10"])
    menu_opened(focus, 0)
    items = [texts["menu.pause"], texts["menu.fullscreen"], texts["menu.about"]]
    named = [node.get_name() for node, _ in walk(application(pid)) if role(node) == "menu item"]
    check(named == [shown(item) for item in items], f"the menu's items are named {named}")
    start = len(focus.seen)
    letter = mnemonic(texts["menu.about"])
    key(window_id, [letter])
    about = wait_for("About box", lambda: window_named(pid, about_title))
    check(about is not None,
          f"the About box {about_title!r} opens from the keyboard with its mnemonic {letter!r}")
    if about is None:
        return
    check(role(about) == "dialog", f"the About box is a dialog (it is a {role(about)})")
    wait_for("focus event", lambda: focus.since(start, "push button", ok), timeout=5)
    spin(1)
    # A screen reader says what was focused last: the button, not the main window's widgets.
    check(focus.seen[start:] != [] and focus.seen[-1] == ("push button", ok),
          f"the last focus event is on {ok!r} (events: {focus.seen[start:]})")


def scenario_menu_keys(pid, main, texts):
    paused_title = "Quorvel - " + texts["state.paused"]
    focus = FocusEvents()
    window_id = x_window(pid, "Quorvel")
    for keys in (["shift+F10"], ["Menu"]):
        start = len(focus.seen)
        key(window_id, keys)
        check(bool(menu_opened(focus, start)), f"{keys[0]} opens the context menu")
        start = len(focus.seen)
        key(window_id, ["Escape"])
        check(bool(wait_for("the picture focused", lambda: focus.since(start, "image"), 5)),
              "Esc closes it, and the focus is back on the picture")
    key(window_id, ["space"])
    check(wait_for("paused title", lambda: x_window(pid, paused_title), timeout=5)
          is not None, f"Space pauses, and the title says so: {paused_title!r}")
    paused_id = x_window(pid, paused_title)
    key(paused_id, ["space"])
    check(wait_for("playing title", lambda: x_window(pid, "Quorvel"), timeout=5) is not None,
          "Space again plays, and the title says so")


def scenario_full_screen(pid, main, texts):
    focus = FocusEvents()
    window_id = x_window(pid, "Quorvel")
    key(window_id, ["F11"])
    spin(1.5)
    start = len(focus.seen)
    key(window_id, ["F10"])
    check(bool(menu_opened(focus, start)), "F10 opens the menu in full screen")
    start = len(focus.seen)
    key(window_id, [mnemonic(texts["menu.about"])])
    check(wait_for("About box", lambda: window_named(pid, texts["about.title"])) is not None,
          "and its About item opens the About box")


def main():
    quorvel, scenario = sys.argv[1], sys.argv[2]
    locale = sys.argv[3] if len(sys.argv) > 3 else "zh_CN.UTF-8"
    texts = texts_in(quorvel, locale)
    print(f"in {locale}: {texts}", flush=True)
    bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    program = None
    try:
        time.sleep(0.5)
        Atspi.init()
        env = dict(os.environ, GTK_A11Y="atspi", NO_AT_BRIDGE="0", LC_ALL=locale, LANG=locale)
        env.pop("LANGUAGE", None)
        program = subprocess.Popen([quorvel], env=env, stdin=subprocess.DEVNULL)
        main_window = wait_for("main window", lambda: window_named(program.pid, "Quorvel"))
        if main_window is None:
            print("FAIL the main window never appeared on the accessibility bus")
            return 1
        spin(0.5)
        if scenario == "dump":
            dump(main_window)
            return 0
        {"tree": scenario_tree, "menu-keys": scenario_menu_keys,
         "full-screen": scenario_full_screen}[scenario](program.pid, main_window, texts)
    finally:
        if program is not None:
            program.terminate()
            program.wait(timeout=10)
        bus.terminate()
        bus.wait(timeout=10)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
