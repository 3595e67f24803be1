#include "platform/x11/merge_rects.h"

#include <algorithm>

namespace norvello::x11 {

namespace {

int64_t Area(const Rect& r) {
  return static_cast<int64_t>(r.Width()) * r.Height();
}

}  // namespace

void MergeRects(std::vector<Rect>& rects, int64_t slack) {
  std::vector<int64_t> scratch;
  MergeRects(rects, slack, scratch);
}

void MergeRects(std::vector<Rect>& rects, int64_t slack, std::vector<int64_t>& scratch) {
  rects.erase(std::remove_if(rects.begin(), rects.end(), [](const Rect& r) { return r.Empty(); }),
              rects.end());
  // What each rectangle really needs sent; its box may have grown beyond that by merging.
  std::vector<int64_t>& covered = scratch;
  covered.resize(rects.size());
  for (size_t i = 0; i < rects.size(); ++i) covered[i] = Area(rects[i]);
  bool merged = true;
  while (merged) {
    merged = false;
    for (size_t i = 0; i < rects.size(); ++i) {
      for (size_t j = i + 1; j < rects.size();) {
        const Rect box = Union(rects[i], rects[j]);
        if (Area(box) - covered[i] - covered[j] <= slack) {
          rects[i] = box;
          covered[i] += covered[j];
          rects[j] = rects.back();
          covered[j] = covered.back();
          rects.pop_back();
          covered.pop_back();
          merged = true;  // another pass: the grown box may now reach rectangles passed over
        } else {
          ++j;
        }
      }
    }
  }
}

}  // namespace norvello::x11
