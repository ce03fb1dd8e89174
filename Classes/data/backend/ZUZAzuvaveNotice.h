// Moves the activity's answers from its Java thread to the game thread.
//
// Every request that reaches Java is numbered by the backend client; the
// activity answers its requests one by one, in the order they were made, so
// the n-th answer that arrives belongs to the n-th request sent. The queued
// hand-over carries its own copy of the texts and that request's number, and
// the client takes it only while that very request is in flight: a late
// answer of an abandoned request, or a second answer, is dropped.
#pragma once

#include <cstdint>
#include <string>

class ZUZAzuvaveNotice {
public:
    // Before the request numbered `call` goes to Java: its answer is awaited.
    static void expect(std::uint64_t call);
    // The request did not reach Java after all: nothing is awaited for it, and
    // it fails at once with `code` (on the game thread, in a later frame).
    static void withdraw(std::uint64_t call, const std::string& code);

    // From the exported natives, on a Java thread.
    static void setSuccessData(const std::string& text);
    static void setErrorStatus(const std::string& code, const std::string& message, const std::string& detail);

    // Requests sent to Java whose answer has not arrived.
    static std::size_t awaiting();
};
