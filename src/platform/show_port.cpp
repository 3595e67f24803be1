/*
 * Forwards the window logic's calls to one Show that the adapter owns by value. The two images are
 * handed out by reference from the show's world, not copied, so they must not outlive the port.
 */
#include "platform/show_port.h"

namespace norvello {

namespace {

class ShowAdapter final : public ShowPort {
 public:
  explicit ShowAdapter(const ShowSettings& settings) : show_(settings) {}
  void Start(Image snapshot, uint64_t seed) override { show_.Start(std::move(snapshot), seed); }
  void Tick() override { show_.Tick(); }
  Image& Visible() override { return show_.world().SeeImg; }
  const Image& Background() const override { return show_.world().RefreshImage; }
  const std::vector<Rect>& Changed() const override { return show_.Changed(); }

 private:
  Show show_;
};

}  // namespace

std::unique_ptr<ShowPort> MakeShowPort(const ShowSettings& settings) {
  return std::make_unique<ShowAdapter>(settings);
}

}  // namespace norvello
