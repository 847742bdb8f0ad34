// The association tool's run: the question, every extension registered, the desktop set up.
#include "typebind/Typebind.h"

#include <algorithm>

#include "platform/ui/MessageBox.h"
#include "typebind/DesktopIntegration.h"
#include "typebind/PlayerIcon.h"
#include "typebind/RegisterExtension.h"

namespace typebind {

void RegisterMediaTypes(const MediaTypeList& types, const std::string& folder) {
    const std::string exePath = folder + kPlayerFileName;
    registry::WriteBatch batch;
    for (const MediaType& type : types) {
        // A repeated extension is simply registered again with the same data.
        RegisterExtension(batch, type.Extension, kFileTypeDescription, exePath,
                          exePath + kIconSuffix, kPlayerFileName, kVerbName);
    }
    batch.Commit();
}

std::vector<std::string> DistinctExtensions(const MediaTypeList& types) {
    std::vector<std::string> extensions;
    for (const MediaType& type : types) {
        if (std::find(extensions.begin(), extensions.end(), type.Extension) == extensions.end()) {
            extensions.push_back(type.Extension);
        }
    }
    return extensions;
}

int RunTypebind(const std::string& folder) {
    const int answer = ui::MessageRequester(kQuestionTitle, kQuestionText, ui::BoxIcon::None,
                                            ui::BoxButtons::YesNo);
    if (answer != ui::AnswerYes) return 0;
    MediaTypeList types;
    BuildAssociationMediaTypes(types);
    RegisterMediaTypes(types, folder);
    // The desktop gets only what the player plays: its own table, not the registry's.
    MediaTypeList played;
    BuildMediaTypes(played);
    const DesktopPlaces places = UserDesktopPlaces();
    if (HasInstalledEntry(places, folder)) {
        BindInstalledEntry(places, DistinctExtensions(played));
    } else {
        IntegrateWithDesktop(places, folder + kPlayerFileName, DistinctExtensions(played),
                             PlayerIconImages());
    }
    return 0;
}

}  // namespace typebind
