#pragma once

#include "buffer/CCrystalTextBuffer.h"

class CBriskDoc;

// The buffer of a .c document: every change of its modified state also reaches the
// document, whose flag decides the save question on close.
class CSampleTextBuffer : public CCrystalTextBuffer {
public:
    explicit CSampleTextBuffer(CBriskDoc& owner) : m_pOwnerDocument(&owner) {}

    void MarkModified(bool bModified) override;

private:
    CBriskDoc* const m_pOwnerDocument;
};
