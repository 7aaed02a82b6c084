#pragma once

namespace rp {

// The course level form and the course song list with sample courses and songs.
void AddCourseGallery();

} // namespace rp
