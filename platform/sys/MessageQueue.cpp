/*
 * Queues messages for one thread: other threads append posted messages or shared sent messages
 * under the mutex, then bump an eventfd counter that the owner polls. A sent message's answer is
 * guarded by its sender's queue mutex; Answer sets it there and wakes the sender, who checks it
 * with IsAnswered. Close refuses new messages, drops posted ones and answers each pending sent one
 * with 0, so no sender waits for ever.
 */
#include "platform/sys/MessageQueue.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "platform/sys/Deadline.h"

namespace sys::detail {

// Non-blocking, so ClearWake returns at once on a zero counter.
MessageQueue::MessageQueue() : m_wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (m_wakeFd < 0) {
        std::abort();  // out of descriptors: no thread can take part in messaging
    }
}

MessageQueue::~MessageQueue() {
    close(m_wakeFd);
}

void MessageQueue::Wake() {
    std::uint64_t one = 1;
    // The result is ignored: a count already pending keeps the descriptor readable.
    [[maybe_unused]] ssize_t written = write(m_wakeFd, &one, sizeof one);
}

bool MessageQueue::Post(const PostedMessage& message) {
    {
        std::lock_guard lock(m_mutex);
        if (m_bClosed) {
            return false;
        }
        m_posted.push_back(message);
    }
    Wake();
    return true;
}

bool MessageQueue::Send(std::shared_ptr<SentMessage> message) {
    {
        std::lock_guard lock(m_mutex);
        if (m_bClosed) {
            return false;
        }
        m_sent.push_back(std::move(message));
    }
    Wake();
    return true;
}

std::shared_ptr<SentMessage> MessageQueue::TakeSent() {
    std::lock_guard lock(m_mutex);
    if (m_sent.empty()) {
        return nullptr;
    }
    auto message = std::move(m_sent.front());
    m_sent.pop_front();
    return message;
}

bool MessageQueue::TakePosted(PostedMessage* message) {
    std::lock_guard lock(m_mutex);
    if (m_posted.empty()) {
        return false;
    }
    *message = m_posted.front();
    m_posted.pop_front();
    return true;
}

void MessageQueue::Wait(std::chrono::nanoseconds timeout) {
    // Wakes that came before the caller looked at its queue are still counted in the eventfd,
    // so nothing that arrived after the look is missed.
    pollfd wake{m_wakeFd, POLLIN, 0};
    // One read resets the counter to zero, so many wakes end a single wait.
    if (poll(&wake, 1, PollMs(timeout)) > 0) {
        std::uint64_t count;
        [[maybe_unused]] ssize_t got = read(m_wakeFd, &count, sizeof count);
    }
}

// Locks the sender's mutex, not the target queue's, since IsAnswered reads the result under that
// lock.
void MessageQueue::Answer(SentMessage& message, MessageResult result) {
    MessageQueue& sender = *message.replyTo;
    {
        std::lock_guard lock(sender.m_mutex);
        message.result = result;
        message.bDone = true;
    }
    sender.Wake();
}

void MessageQueue::ClearWake() {
    std::uint64_t count;
    [[maybe_unused]] ssize_t got = read(m_wakeFd, &count, sizeof count);
}

std::size_t MessageQueue::PostedCount() {
    std::lock_guard lock(m_mutex);
    return m_posted.size();
}

bool MessageQueue::IsAnswered(const SentMessage& message, MessageResult* result) {
    std::lock_guard lock(m_mutex);
    *result = message.result;
    return message.bDone;
}

void MessageQueue::Close() {
    // Pending messages are answered after the lock is released, since Answer takes each sender's
    // lock.
    std::deque<std::shared_ptr<SentMessage>> pending;
    {
        std::lock_guard lock(m_mutex);
        m_bClosed = true;
        pending.swap(m_sent);
        m_posted.clear();
    }
    for (auto& message : pending) {
        Answer(*message, 0);
    }
}

}  // namespace sys::detail
