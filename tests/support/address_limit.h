// Tests that run a child process under an address-space limit: why they cannot run here (null when
// they can). The sanitizers' allocators reserve large address ranges of their own, and an emulator
// reserves the address space itself, so the limit does not bind.
#pragma once

#include <cstdlib>

inline const char* addressLimitUnavailable() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return "address-space limits do not mix with sanitizer allocators";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return "address-space limits do not mix with sanitizer allocators";
#endif
#endif
    const char* emulator = std::getenv("MORVAKIN_EMULATOR");
    if (emulator && *emulator)
        return "an emulator reserves the address space itself, so the limit does not bind";
    return nullptr;
}
