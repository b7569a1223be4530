#pragma once

#include "platform/CProfile.h"

#include <QSettings>

#include <memory>

// The settings store on QSettings: organisation "Local AppWizard-Generated Applications",
// application "Brisk". A section such as "CrystalEdit\Find" is the settings group
// "CrystalEdit/Find"; an empty section addresses the top level.
class CQtProfile : public CProfile {
public:
    static constexpr const char* kOrganization = "Local AppWizard-Generated Applications";
    static constexpr const char* kApplication = "Brisk";

    // The user's settings in the platform's usual place.
    CQtProfile();
    // An INI file at the given path (tests, portable set-ups).
    explicit CQtProfile(const QString& iniFile);
    ~CQtProfile() override;

    int GetProfileInt(std::string_view section, std::string_view entry, int def) override;
    void WriteProfileInt(std::string_view section, std::string_view entry, int value) override;
    std::string GetProfileString(std::string_view section, std::string_view entry,
                                 std::string_view def = {}) override;
    void WriteProfileString(std::string_view section, std::string_view entry,
                            std::string_view value) override;

    // Writes pending changes to disk now (QSettings otherwise does it lazily).
    void Flush();
    QSettings& Settings() { return *m_settings; }

    static QString KeyFor(std::string_view section, std::string_view entry);

private:
    std::unique_ptr<QSettings> m_settings;
};
