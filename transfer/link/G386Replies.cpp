/*
 * Turns each reply frame into messages for the window and requests for the link, and keeps the
 * state of the one fetch that can be under way. A size reply starts the fetch through BeginFetch
 * and asks for block 0; OnBlock adds what arrives and asks for the next block until the announced
 * count is reached. The finished buffer then moves into a message and EndFetch clears the state.
 * For chosen components, position_ leads from one component's fetch to the next.
 */
#include "G386Replies.h"

#include <algorithm>

#include "bytes/Bytes.h"

namespace g386 {
namespace {

// Block numbers travel in two bytes, which bounds a fetch.
constexpr std::uint64_t kMaxFetchBytes = 65536ull * kBlockBytes;

}  // namespace

Request ConnectRequest() { return {kCmdConnect, {}}; }
Request ListHeaderRequest() { return {kCmdListHeader, {}}; }
Request EndRequest() { return {kCmdEndTransfer, {}}; }

Request ComponentRequest(std::uint16_t index) {
  Request r{kCmdAnnounceOne, {}};
  plat::ByteWriter(r.payload).Be16(index);
  return r;
}

Request BlockRequest(int mode, std::uint16_t index, std::uint16_t block) {
  Request r{kCmdReadBlock, {}};
  plat::ByteWriter w(r.payload);
  w.U8(static_cast<std::uint32_t>(mode));
  if (mode == kModeOne) w.Be16(index);
  w.Be16(block);
  return r;
}

void ReplyDispatcher::Tell(Dispatched& out, unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                           std::vector<std::uint8_t> data) {
  out.posts.push_back({message, wParam, lParam, std::move(data)});
}

void ReplyDispatcher::SetChosen(std::vector<std::uint16_t> indexes) {
  chosen_ = std::move(indexes);
  // Block requests take their index from position_, so after this call the first chosen component
  // is the one to ask for.
  position_ = 0;
}

Dispatched ReplyDispatcher::Dispatch(std::span<const std::uint8_t> frame) {
  Dispatched out;
  const int length = static_cast<int>(frame.size());
  if (length < 8 || ReplyLen(frame.data()) + 6 != length) return out;
  if (ReplyMarker(frame.data()) != 0) return out;
  // Set before the payload is examined: a reply with too short a payload or an unknown code still
  // answers the waiting request.
  out.answered = true;
  const std::uint8_t* p = ReplyPayload(frame.data());
  const int n = ReplyPayloadLength(frame.data());
  plat::ByteReader payload(p, static_cast<std::size_t>(n));

  switch (ReplyCode(frame.data())) {
    case kReplyMeasuring:
      EndFetch();  // the instrument left the transfer
      Tell(out, tolv::kMsgMeasuringScreen, 0, 0);
      break;
    case kReplyDeviceInfo:
      if (n < kDeviceInfoBytes) break;
      std::copy(p, p + kDeviceInfoBytes, deviceInfo_.begin());
      if (++infoReplies_ == 1) out.requests.push_back(ListHeaderRequest());
      break;
    case kReplyStatus:
      if (n < 1) break;
      // Status 3 and values above 4 ask nothing.
      if (p[0] <= 2) out.requests.push_back(ConnectRequest());
      else if (p[0] == 4) out.turnRaw = true;
      break;
    case kReplyListHeader: {
      if (n < 6) break;
      listCount_ = payload.Be16();
      const std::uint32_t total = payload.Be32();
      if (listCount_ == 0) {
        EndFetch();
        Tell(out, tolv::kMsgComponentList, 0, 0);
        break;
      }
      if (!BeginFetch(total, kModeList)) {
        Tell(out, tolv::kMsgSendFailed, kCmdListHeader, 0);
        break;
      }
      if (blocks_ == 0) {
        EndFetch();
        Tell(out, tolv::kMsgComponentList, 0, 0);
        break;
      }
      out.requests.push_back(BlockRequest(kModeList, 0, 0));
      break;
    }
    case kReplyAllSize:
      if (n < 4) break;
      if (!BeginFetch(payload.Be32(), kModeAll)) {
        Tell(out, tolv::kMsgSendFailed, kCmdAnnounceAll, 0);
        break;
      }
      // The range end counts blocks here, and OnBlock reports nextBlock_ against it; for chosen
      // components the progress counts components instead.
      Tell(out, tolv::kMsgProgress, blocks_, 0);
      if (blocks_ == 0) {
        Tell(out, tolv::kMsgComponentData, 0, 0);
        Tell(out, tolv::kMsgTransferDone, 0, 1);
        EndFetch();
        break;
      }
      out.requests.push_back(BlockRequest(kModeAll, 0, 0));
      break;
    case kReplyOneSize:
      if (n < 4) break;
      if (position_ < 0 || position_ >= static_cast<int>(chosen_.size())) break;
      if (!BeginFetch(payload.Be32(), kModeOne)) {
        Tell(out, tolv::kMsgSendFailed, kCmdAnnounceOne, 0);
        break;
      }
      if (blocks_ == 0) {
        CompleteComponent(out);
        break;
      }
      out.requests.push_back(BlockRequest(kModeOne, chosen_[static_cast<std::size_t>(position_)], 0));
      break;
    case kReplyBlock:
      OnBlock({p, static_cast<std::size_t>(std::max(n, 0))}, out);
      break;
    case kReplyDelete:
      if (n == 0) out.deleteAcknowledged = true;
      else Tell(out, tolv::kMsgDeleteProgress, 0, p[0]);
      break;
    case kReplyEnd:
      out.closePort = true;
      break;
    default:
      break;
  }
  return out;
}

bool ReplyDispatcher::BeginFetch(std::uint32_t total, int mode) {
  // Blocks 0 to 65535 reach 65536 * 1024 = 67108864 bytes; one byte more is refused, which also
  // ends a fetch under way.
  if (total > kMaxFetchBytes) {
    EndFetch();
    return false;
  }
  total_ = total;
  // Rounds up: 2500 bytes make 2 + 1 = 3 blocks, 2048 make 2, and 0 makes none, which Dispatch()
  // completes without a block request.
  blocks_ = total / kBlockBytes + (total % kBlockBytes ? 1 : 0);
  nextBlock_ = 0;
  received_ = 0;
  dataMode_ = mode;
  // The buffer grows as the blocks arrive: an announced size alone never
  // claims memory.
  buffer_.clear();
  buffer_.reserve(std::min<std::uint32_t>(total, 1u << 20));
  return true;
}

// With blocks_ at 0 the first test in OnBlock drops whatever block still comes. chosen_ and
// position_ are kept, because CompleteComponent calls this between two components of one transfer.
void ReplyDispatcher::EndFetch() {
  total_ = 0;
  blocks_ = 0;
  nextBlock_ = 0;
  received_ = 0;
  buffer_ = {};
}

void ReplyDispatcher::OnBlock(std::span<const std::uint8_t> data, Dispatched& out) {
  // A block nobody asked for (no fetch running, or past the announced size)
  // is dropped: the assembly never goes beyond the announced total.
  if (nextBlock_ >= blocks_) return;
  const std::uint32_t offset = nextBlock_ * kBlockBytes;
  // For a total of 2500, block 2 has offset 2048 and room 452, so only 452 bytes of a full block
  // are taken.
  const std::uint32_t room = total_ - offset;
  const std::uint32_t take = std::min<std::uint32_t>(static_cast<std::uint32_t>(data.size()), room);
  // After a block 0 of 1000 bytes this fills up to 1024 with zeros, so block 1 still starts at its
  // own offset.
  buffer_.resize(offset);  // blocks come in order; a short one leaves no gap
  buffer_.insert(buffer_.end(), data.begin(), data.begin() + take);
  received_ = offset + take;
  ++nextBlock_;
  const bool allIn = nextBlock_ >= blocks_;

  switch (dataMode_) {
    case kModeList:
      if (allIn) {
        buffer_.resize(received_);
        Tell(out, tolv::kMsgComponentList, 0, received_, std::move(buffer_));
        EndFetch();
      } else {
        out.requests.push_back(BlockRequest(kModeList, 0, static_cast<std::uint16_t>(nextBlock_)));
      }
      break;
    case kModeAll:
      Tell(out, tolv::kMsgProgress, 0, nextBlock_);
      if (allIn) {
        buffer_.resize(received_);
        // The data must go out before the done message, on which the window saves what its
        // converter has taken. The 1 in that message marks a transfer of all, after which the
        // window offers the delete.
        Tell(out, tolv::kMsgComponentData, 0, received_, std::move(buffer_));
        Tell(out, tolv::kMsgTransferDone, 0, 1);
        EndFetch();
      } else {
        out.requests.push_back(BlockRequest(kModeAll, 0, static_cast<std::uint16_t>(nextBlock_)));
      }
      break;
    case kModeOne:
      if (allIn) {
        CompleteComponent(out);
      } else if (position_ >= 0 && position_ < static_cast<int>(chosen_.size())) {
        out.requests.push_back(
            BlockRequest(kModeOne, chosen_[static_cast<std::size_t>(position_)], static_cast<std::uint16_t>(nextBlock_)));
      }
      break;
    default:
      break;
  }
}

// Advancing position_ first makes the progress count finished components and the request below
// name the next one. With three chosen, positions 1 and 2 ask for another size, while 3 sends the
// done message and the end request. An empty component comes here straight from its size reply and
// hands over 0 bytes.
void ReplyDispatcher::CompleteComponent(Dispatched& out) {
  ++position_;
  Tell(out, tolv::kMsgProgress, 0, position_);
  buffer_.resize(received_);
  Tell(out, tolv::kMsgComponentData, 0, received_, std::move(buffer_));
  EndFetch();
  if (position_ < static_cast<int>(chosen_.size())) {
    out.requests.push_back(ComponentRequest(chosen_[static_cast<std::size_t>(position_)]));
  } else {
    Tell(out, tolv::kMsgTransferDone, 0, 0);
    out.requests.push_back(EndRequest());
  }
}

}  // namespace g386
