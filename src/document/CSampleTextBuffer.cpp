#include "document/CSampleTextBuffer.h"

#include "document/CBriskDoc.h"

void CSampleTextBuffer::MarkModified(bool bModified)
{
    // Undo and redo read the buffer's own flag, so it must follow too.
    CCrystalTextBuffer::MarkModified(bModified);
    m_pOwnerDocument->SetModifiedFlag(bModified);
}
