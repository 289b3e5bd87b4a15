#pragma once

class PreparedReport;
class QString;

// The report preview window's stand-in: a test derives from Preview::Seam
// and installs it with Preview::setSeam(); every report that would open the
// modal preview is handed to it prepared, and showing does not block.
namespace Preview {

class Seam
{
public:
    virtual ~Seam() = default;
    // source names the template the report came from, or what the pages
    // show when there is none.
    virtual void showReport(const QString &source, const PreparedReport &prepared) = 0;
};

// Puts the seam in place of the preview window; null restores the window.
// The seam must outlive its installation.
void setSeam(Seam *seam);
// The installed seam, or null.
Seam *seam();

} // namespace Preview
