#pragma once

#include "platform/CClipboard.h"

#include <QMetaObject>

// The system clipboard through QClipboard; the text travels as text/plain in UTF-8.
class CQtClipboard : public CClipboard {
public:
    CQtClipboard();
    ~CQtClipboard() override;
    CQtClipboard(const CQtClipboard&) = delete;
    CQtClipboard& operator=(const CQtClipboard&) = delete;

    // Whether the clipboard holds text, asked of the system once after each change of the
    // clipboard and remembered: Paste's state is looked at after every key, and under X
    // each question is a round trip to the server.
    bool HasText() override;
    bool SetText(std::string_view text) override;
    bool GetText(std::string& text) override;

protected:
    // The system's answer, asked afresh (a test counts the questions).
    virtual bool AskSystemHasText();

private:
    QMetaObject::Connection m_changed;
    bool m_bKnown = false;
    bool m_bHasText = false;
};
