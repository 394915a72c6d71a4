// net_memory_hub.h -- a session of machines in one process: whatever one
// sends reaches the others whole and in order, stamped with its sender, as
// the TCP session delivers it.  Machine 1 is the host.  It counts what each
// machine sends, framing included, for the traffic benchmark.  Given the
// battle's sides (Judge), it judges every message of a joiner as the host's
// session does, machine n holding place n.  A machine added later hears
// the namings of those already there, as the session replays them.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/battle_net.h"
#include "platform/net/net_session.h"

class NetMemoryHub {
public:
    class Link : public NetLink {
    public:
        Link(NetMemoryHub& hub, uint32_t id) : mHub(hub), mId(id) {}
        bool IsHost() const override { return mId == kNetServerPlayer; }
        uint32_t LocalId() const override { return mId; }
        bool Send(uint32_t addressee, const uint8_t* data, size_t size) override {
            // What happens while the message is on its way out, once (a machine stopped inside its send).
            if (duringSend) std::exchange(duringSend, nullptr)();
            if (mHub.mGone.count(mId)) return false;
            if (IsHost()) mHub.mJudge.HostSent(addressee, size);
            if (!IsHost() && !mHub.Judged(mId, addressee, data, size)) return true;
            if (!IsHost() && addressee == 0 && size == 4 && !mHub.mNamings.count(mId))
                mHub.mNamings[mId] = std::vector<uint8_t>(data, data + size);
            for (auto& [id, link] : mHub.mLinks) {
                if (id == mId || mHub.mGone.count(id)) continue;
                // The host is shown what one joiner sends another, as the session shows it.
                const bool shown = id == kNetServerPlayer && !IsHost() && addressee != 0;
                if (addressee != 0 && addressee != id && !shown) continue;
                link->mQueue.push_back({DATA, mId, std::vector<uint8_t>(data, data + size), addressee});
                // A joiner's message to all is one frame to the host, which relays it.
                if (IsHost() || addressee != 0 || id == kNetServerPlayer) mSentBytes += size + kNetFrameHeader;
            }
            return true;
        }
        // The host closes the machine's connection: it has left.
        void Drop(uint32_t sender, const char* /*why*/) override { mHub.Leave(sender); }
        std::function<void()> duringSend;
        // The machines whose places the host holds, in order.
        void Hold(uint32_t sender) override { held.push_back(sender); }
        std::vector<uint32_t> held;
        size_t Waiting() override { return mQueue.size(); }
        // What happens each time this machine takes a message (another that keeps sending).
        std::function<void()> duringReceive;
        bool Receive(Message* message) override {
            if (duringReceive) duringReceive();
            if (mQueue.empty()) return false;
            *message = std::move(mQueue.front());
            mQueue.pop_front();
            return true;
        }
        // Bytes this machine has put on the wire, frame headers included.
        uint64_t SentBytes() const { return mSentBytes; }
        std::deque<Message> mQueue;

    private:
        NetMemoryHub& mHub;
        uint32_t mId;
        uint64_t mSentBytes = 0;
    };
    Link& Add(uint32_t id) {
        mLinks[id] = std::make_unique<Link>(*this, id);
        for (const auto& [named, naming] : mNamings)
            if (!mGone.count(named)) mLinks[id]->mQueue.push_back({NetLink::DATA, named, naming, 0});
        return *mLinks[id];
    }
    // The machine leaves; the others hear it (the host's leaving loses the session).
    void Leave(uint32_t id) {
        if (mGone.count(id)) return;  // gone once
        mGone[id] = true;
        for (auto& [other, link] : mLinks)
            if (other != id) link->mQueue.push_back({id == kNetServerPlayer ? NetLink::LOST : NetLink::LEFT, id, {}});
    }
    Link& At(uint32_t id) { return *mLinks.at(id); }
    // The player index of each place's side, the host's first: from now on
    // every joiner's message is judged.
    void Judge(std::vector<uint32_t> sides) {
        mJudge.SetSides(std::move(sides));
        for (auto& [id, link] : mLinks)
            if (id != kNetServerPlayer) mJudge.Admit(id, id);
    }
    // Messages judged malformed, by sender.
    std::map<uint32_t, int> malformed;

    bool Judged(uint32_t id, uint32_t addressee, const uint8_t* data, size_t size) {
        std::string why;
        const NetJudge::Verdict verdict = mJudge.Judge(id, addressee, data, size, &why);
        if (verdict == NetJudge::MALFORMED) ++malformed[id];
        if (verdict == NetJudge::DROP || (verdict == NetJudge::MALFORMED && mJudge.CountMalformed(id))) Leave(id);
        return verdict == NetJudge::PASS;
    }

private:
    std::map<uint32_t, std::unique_ptr<Link>> mLinks;
    std::map<uint32_t, bool> mGone;
    std::map<uint32_t, std::vector<uint8_t>> mNamings;  // each joiner's first four bytes to all
    NetJudge mJudge;
};
