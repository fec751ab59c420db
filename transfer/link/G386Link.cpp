#include "G386Link.h"

namespace g386 {

const char G386Link::kPortListFailedZh[] = "打开注册表失败，请检查无线驱动是否安装完成！";
const char G386Link::kPortListFailedEn[] =
    "Open the registry failed，please check whether wireless installation to complete the driver！";

namespace {

constexpr int kRawChunk = 100;
constexpr int kMaxSends = 5;

instrument::SerialLink::Profile SkeletonProfile() {
  instrument::SerialLink::Profile p;
  p.receiveSlots = instrument::kSendSlotsUsed;
  p.maxWriteBytes = kMaxFrameBytes;
  p.maxWrites = kMaxSends;
  // A request that finds no port ends as an unanswered one, so that the
  // window closes its progress.
  p.giveUpWithoutPort = true;
  p.watchLine = true;
  p.textMessage = tolv::kMsgShowText;
  return p;
}

}  // namespace

G386Link::G386Link(plat::MessageWindow* window) : G386Link(window, Options{}) {}

G386Link::G386Link(plat::MessageWindow* window, Options options)
    : SerialLink(window, SkeletonProfile(), std::move(options)) {}

G386Link::~G386Link() { Shutdown(); }

// ---------------------------------------------------------------- setup

void G386Link::SetFramed(int flag) {
  framed_ = flag;
  if (flag == 1) linkState_ = 0;
}

void G386Link::ResetInfoReplyCount() {
  std::lock_guard lock(stateMutex_);
  dispatcher_.ResetInfoReplies();
}

void G386Link::SetChosen(std::vector<std::uint16_t> indexes) {
  std::lock_guard lock(stateMutex_);
  dispatcher_.SetChosen(std::move(indexes));
}

std::array<std::uint8_t, kDeviceInfoBytes> G386Link::DeviceInfo() const {
  std::lock_guard lock(stateMutex_);
  return dispatcher_.DeviceInfo();
}

bool G386Link::IsOldFirmware() const {
  std::lock_guard lock(stateMutex_);
  return g386::IsOldFirmware(dispatcher_.DeviceInfo().data());
}

bool G386Link::AwaitsDeviceInfo() const {
  std::lock_guard lock(stateMutex_);
  return dispatcher_.AwaitsDeviceInfo();
}

int G386Link::ListCount() const {
  std::lock_guard lock(stateMutex_);
  return dispatcher_.ListCount();
}

// ---------------------------------------------------------------- the skeleton's hooks

bool G386Link::Framed386() const {
  // The one framed protocol this link speaks is the G386's.
  return kinds::RowOf(kind_).framing == kinds::Framing::Framed;
}

std::string G386Link::LineSettings() const { return kinds::RowOf(kind_).settings; }

std::size_t G386Link::ReadBytes() const { return Framed386() ? kMaxFrameBytes : kRawChunk; }

void G386Link::TakeChunk(std::span<const std::uint8_t> chunk, std::uint32_t line) {
  if (Framed386()) {
    // After the firmware-receive announcement the bytes are not frames.
    if (framed_ == 1) QueueReceived(chunk, line);
    return;
  }
  PostToOwner(tolv::kMsgRawData, 0, static_cast<std::intptr_t>(chunk.size()), {chunk.begin(), chunk.end()});
}

void G386Link::AfterReading(bool any) {
  if (Framed386()) {
    if (endTimer_ != 0) endTimer_ = 0;
    return;
  }
  if (!any) return;
  if (const int silence = kinds::SilenceLimitMs(kinds::RowOf(kind_)); silence > 0) {
    int expected = 0;
    // Only the first chunk starts the window's end timer (the window
    // restarts it with every chunk).
    if (endTimer_.compare_exchange_strong(expected, tolv::kEndTimerId))
      PostToOwner(tolv::kMsgSetTimer, tolv::kEndTimerId, silence);
  } else if (endTimer_ != 0) {
    PostToOwner(tolv::kMsgKillTimer, tolv::kEndTimerId, 0);
  }
}

void G386Link::ParseReceived(std::span<const std::uint8_t> chunk) {
  for (const std::uint8_t b : chunk)
    if (parser_.Feed(b)) TakeReply({parser_.Frame(), static_cast<std::size_t>(parser_.FrameLength())});
}

void G386Link::TakeReply(std::span<const std::uint8_t> frame) {
  Dispatched d;
  {
    std::lock_guard lock(stateMutex_);
    d = dispatcher_.Dispatch(frame);
  }
  if (d.answered) ForgetWaiting();
  if (d.turnRaw) {
    framed_ = 0;
    linkState_ = 2;
  }
  if (d.deleteAcknowledged) deleteAcknowledged_ = true;
  for (plat::WindowMessage& p : d.posts) PostToOwner(std::move(p));
  for (const Request& r : d.requests) Send(r);
  if (d.closePort) ClosePort();
}

void G386Link::OnLineLost() {
  {
    std::lock_guard lock(stateMutex_);
    dispatcher_.EndFetch();
  }
  PostToOwner(tolv::kMsgLinkLost);
}

void G386Link::GiveUp(const instrument::SendSlot& slot) { PostToOwner(tolv::kMsgSendFailed, slot.data[4]); }

void G386Link::TellNoPort() { PostToOwner(tolv::kMsgLangMessage, tolv::kMsgNoDevice); }

void G386Link::TellPortListUnreadable() { PostText(language_ == 1 ? kPortListFailedEn : kPortListFailedZh); }

// ---------------------------------------------------------------- sending

bool G386Link::SendFrame(int payloadLength, std::uint8_t command, const std::uint8_t* payload) {
  if (payloadLength < 0) return false;
  const std::vector<std::uint8_t> frame =
      BuildRequestFrame(command, payload, static_cast<std::size_t>(payloadLength));
  // Connect, delete and end are written once and never again; the others
  // wait for a reply and are written again without one. A delete is not
  // repeated: the instrument would start it over (its progress from 0 once
  // more) whenever its first reply is late, and a silent instrument is told
  // by the window's wait for the delete's progress.
  const bool never = command == kCmdConnect || command == kCmdDeleteAll || command == kCmdEndTransfer;
  if (command == kCmdConnect && AwaitsDeviceInfo()) {
    // The connect of a component list waits for its reply all the same: a
    // reply lost or damaged ends it after the reply wait, as an unanswered
    // request (kMsgSendFailed), without a second write. The keep-alive
    // connects after the list wait for nothing.
    return Queue(frame, kMaxSends - 1);
  }
  return Queue(frame, never ? -1 : 0);
}

bool G386Link::Send(const Request& request) {
  return SendFrame(static_cast<int>(request.payload.size()), request.command, request.payload.data());
}

}  // namespace g386
