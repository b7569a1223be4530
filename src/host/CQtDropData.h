#pragma once

// Dragged data as a view's drop target sees it: text as UTF-8, files not as text.

#include "platform/CDropTarget.h"

#include <QString>

class QMimeData;

class CQtDropData final : public CDataObject {
public:
    explicit CQtDropData(const QMimeData* pData) : m_pData(pData) {}

    // Our own views' text travels byte for byte under this type, next to text/plain.
    static const QString& RawTextType();
    // The drag carries local files (text/uri-list): a file drop, whatever else it offers.
    static bool CarriesFiles(const QMimeData* pData);

    bool IsTextAvailable() const override;
    // Our own bytes; text/plain as UTF-8 (kept byte for byte, valid or not); text/plain in
    // another charset converted to UTF-8.
    bool GetText(std::string& text) const override;

private:
    const QMimeData* m_pData;
};
