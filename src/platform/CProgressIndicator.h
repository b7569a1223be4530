#pragma once

#include <string_view>

// Shows how far a long operation has come. The toolkit shows it only once the operation
// has run for a while, and keeps the windows painted meanwhile.
class CProgressIndicator {
public:
    virtual ~CProgressIndicator() = default;
    virtual void Begin(std::string_view text) = 0;
    virtual void Step(long long nDone, long long nTotal) = 0;
    virtual void End() = 0;
    // Begin, with a way for the user to cancel; Cancelled then says whether they did.
    virtual void BeginCancellable(std::string_view text) { Begin(text); }
    virtual bool Cancelled() const { return false; }
};
