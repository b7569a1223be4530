#pragma once

#include "platform/CPoint.h"

#include <string_view>

class CCrystalTextBuffer;

// Told of every change to a buffer's text right after it is made, undo and redo included,
// with positions as they are at that moment. Replaying the calls in order on the text as it
// was rebuilds the text exactly.
class CEditRecorder {
public:
    virtual ~CEditRecorder() = default;
    // Text now lies between ptStart and ptEnd (the buffer can be asked for it).
    virtual void Inserted(const CCrystalTextBuffer& buffer, CPoint ptStart, CPoint ptEnd) = 0;
    // The text that lay between ptStart and ptEnd is gone.
    virtual void Deleted(CPoint ptStart, CPoint ptEnd) = 0;
    // Line nLine now holds exactly these bytes.
    virtual void LineReplaced(int nLine, std::string_view bytes) = 0;
    // The text is now to be saved in another encoding.
    virtual void EncodingChanged(int nEncoding) = 0;
    // The buffer is about to overwrite its file's own bytes, which a kill part way would
    // leave torn: the whole text is to be kept now where the next start finds and offers
    // it. True once it is on the disk.
    virtual bool KeepWholeText() { return false; }
};
