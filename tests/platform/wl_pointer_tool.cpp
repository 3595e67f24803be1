// The end-to-end tests' pointer on a wlroots compositor: a virtual pointer (zwlr_virtual_pointer_v1) that
// moves, clicks and turns its wheel, as a real mouse would.
//
//   wl_pointer_tool [--hold MS] ACTION...    the actions in turn, then the pointer stays MS ms (300)
//   wl_pointer_tool [--hold MS] -            actions read from standard input, one a line; "done" is
//                                            written after each, so a test can keep one pointer for a
//                                            whole show and know when an event has been delivered
//
// Actions: "motion DX DY" (relative, in pixels), "button [left|right|middle]" (a press and a release),
// "wheel [STEPS]" (one notch down per step, up when negative), "sleep MS".
// Each event is complete with its frame and followed by a round trip, so the compositor has taken it
// before the next action begins. The pointer is kept a while after the last one: a compositor may drop
// a device's events that arrive before its clients have bound the pointer, or after it is gone.
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

struct Globals {
  wl_seat* seat = nullptr;
  zwlr_virtual_pointer_manager_v1* manager = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* g = static_cast<Globals*>(data);
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && !g->seat) {
    g->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    g->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  }
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

uint32_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint32_t>(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

void SleepMs(long ms) {
  if (ms > 0) usleep(static_cast<useconds_t>(ms) * 1000);
}

// One action from its words; false (with a message) when the words are not one.
bool Act(wl_display* display, zwlr_virtual_pointer_v1* pointer, const std::vector<std::string>& words) {
  const std::string& what = words.empty() ? std::string() : words[0];
  if (what == "motion" && words.size() == 3) {
    zwlr_virtual_pointer_v1_motion(pointer, NowMs(), wl_fixed_from_int(std::atoi(words[1].c_str())),
                                   wl_fixed_from_int(std::atoi(words[2].c_str())));
    zwlr_virtual_pointer_v1_frame(pointer);
  } else if (what == "button" && words.size() <= 2) {
    const std::string name = words.size() == 2 ? words[1] : "left";
    const uint32_t button = name == "left" ? BTN_LEFT : name == "right" ? BTN_RIGHT : name == "middle" ? BTN_MIDDLE : 0;
    if (button == 0) {
      std::fprintf(stderr, "wl_pointer_tool: no button \"%s\"\n", name.c_str());
      return false;
    }
    zwlr_virtual_pointer_v1_button(pointer, NowMs(), button, WL_POINTER_BUTTON_STATE_PRESSED);
    zwlr_virtual_pointer_v1_frame(pointer);
    wl_display_roundtrip(display);
    zwlr_virtual_pointer_v1_button(pointer, NowMs(), button, WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(pointer);
  } else if (what == "wheel" && words.size() <= 2) {
    const int steps = words.size() == 2 ? std::atoi(words[1].c_str()) : 1;
    const uint32_t time = NowMs();
    // A mouse wheel's notch: 15 units of scrolling, as libinput reports one.
    zwlr_virtual_pointer_v1_axis_source(pointer, WL_POINTER_AXIS_SOURCE_WHEEL);
    zwlr_virtual_pointer_v1_axis_discrete(pointer, time, WL_POINTER_AXIS_VERTICAL_SCROLL,
                                          wl_fixed_from_int(15 * steps), steps);
    zwlr_virtual_pointer_v1_frame(pointer);
  } else if (what == "sleep" && words.size() == 2) {
    SleepMs(std::atol(words[1].c_str()));
  } else {
    std::string line;
    for (const std::string& w : words) line += (line.empty() ? "" : " ") + w;
    std::fprintf(stderr, "wl_pointer_tool: not an action: \"%s\"\n", line.c_str());
    return false;
  }
  return wl_display_roundtrip(display) >= 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: wl_pointer_tool [--hold MS] ACTION... | [--hold MS] -\n"
               "  actions: motion DX DY | button [left|right|middle] | wheel [STEPS] | sleep MS\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  long hold_ms = 300;
  int first = 1;
  if (argc >= 3 && std::strcmp(argv[1], "--hold") == 0) {
    hold_ms = std::atol(argv[2]);
    first = 3;
  }
  if (first >= argc) return Usage();

  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "wl_pointer_tool: cannot connect to the Wayland display\n");
    return 1;
  }
  Globals g;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &g);
  wl_display_roundtrip(display);
  if (!g.manager) {
    std::fprintf(stderr, "wl_pointer_tool: the compositor offers no zwlr_virtual_pointer_manager_v1\n");
    return 1;
  }
  zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g.manager, g.seat);
  wl_display_roundtrip(display);

  bool ok = true;
  if (std::strcmp(argv[first], "-") == 0) {
    std::string line;
    while (ok && std::getline(std::cin, line)) {
      std::istringstream in(line);
      std::vector<std::string> words;
      for (std::string w; in >> w;) words.push_back(w);
      if (words.empty()) continue;
      ok = Act(display, pointer, words);
      if (ok) std::printf("done\n");
      std::fflush(stdout);
    }
  } else {
    // Words up to the next action's name belong to this action.
    std::vector<std::string> words;
    auto is_action = [](const char* w) {
      return !std::strcmp(w, "motion") || !std::strcmp(w, "button") || !std::strcmp(w, "wheel") ||
             !std::strcmp(w, "sleep");
    };
    for (int i = first; ok && i <= argc; ++i) {
      if (i == argc || (is_action(argv[i]) && !words.empty())) {
        ok = Act(display, pointer, words);
        words.clear();
      }
      if (i < argc) words.push_back(argv[i]);
    }
  }

  SleepMs(hold_ms);
  zwlr_virtual_pointer_v1_destroy(pointer);
  zwlr_virtual_pointer_manager_v1_destroy(g.manager);
  if (g.seat) wl_seat_destroy(g.seat);
  wl_registry_destroy(registry);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return ok ? 0 : 1;
}
