/*
 * Checks LoadPngResource, which fills a CImage from a numeric picture id, on size, pixel format
 * and alpha handling. One table drives the size and format check, while a single picture is loaded
 * both straight and premultiplied and compared pixel by pixel. The last test asks for an id
 * outside the table and expects the earlier content of the image to survive. The tests share
 * nothing but the constant table, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "tests/annotation/PixelTestUtil.h"
#include "ui/PngResource.h"

namespace {

struct SkinPicture {
    unsigned id;
    int edge;  // pixels
};

// Every picture the program loads, with its edge length.
const SkinPicture g_skinPictures[] = {
    {223, 16}, {637, 64}, {240, 16}, {640, 64}, {242, 16},  {642, 64},  {638, 64}, {643, 64},
    {309, 21}, {709, 84}, {462, 20}, {464, 80}, {847, 128}, {888, 256}, {380, 19}, {780, 76},
    {384, 19}, {784, 76}, {385, 19}, {785, 76}, {387, 19},  {787, 76},  {388, 19}, {788, 76},
    {389, 19}, {789, 76}, {390, 19}, {790, 76}, {391, 19},  {791, 76},  {392, 19}, {792, 76},
    {393, 19}, {793, 76}, {394, 19}, {794, 76}, {395, 19},  {795, 76},  {397, 19}, {797, 76},
};

}  // namespace

TEST(LoadPngResource, EveryBuiltInPictureIsAnRgbaSquareOfItsEdge) {
    for (const SkinPicture& picture : g_skinPictures) {
        CImage image;
        LoadPngResource(image, picture.id, false);
        // ASSERT ends the whole test at the first id without an image, while the EXPECTs below let
        // the remaining ids be checked too.
        ASSERT_FALSE(image.IsNull()) << picture.id;
        EXPECT_EQ(image.GetWidth(), picture.edge) << picture.id;
        EXPECT_EQ(image.GetHeight(), picture.edge) << picture.id;
        EXPECT_EQ(image.GetBPP(), 32) << picture.id;
        EXPECT_TRUE(image.HasAlphaChannel()) << picture.id;
    }
}

TEST(LoadPngResource, PremultipliedLoadScalesColourByAlpha) {
    CImage straight, premultiplied;
    LoadPngResource(straight, 888, false);
    LoadPngResource(premultiplied, 888, true);
    ASSERT_EQ(straight.GetWidth(), premultiplied.GetWidth());
    int partial = 0;
    for (int y = 0; y < straight.GetHeight(); ++y) {
        for (int x = 0; x < straight.GetWidth(); ++x) {
            const Pixel s = At(straight, x, y);
            Pixel expected = s;
            // Integer division truncates: colour 200 at alpha 128 must give 100, from 25600 / 255
            // = 100.39. Index 3, the alpha, keeps its straight value.
            for (int c = 0; c < 3; ++c) expected[c] = BYTE(s[c] * s[3] / 255);
            ASSERT_EQ(At(premultiplied, x, y), expected) << x << ", " << y;
            partial += s[3] > 0 && s[3] < 255;
        }
    }
    EXPECT_GT(partial, 100);  // the logo's anti-aliased edges make the test meaningful
}

TEST(LoadPngResource, MissingIdLeavesTheImageUntouched) {
    CImage image = MakeImage(3, 2, {1, 2, 3, 4});
    LoadPngResource(image, 12345, false);
    ASSERT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(At(image, 2, 1), (Pixel{1, 2, 3, 4}));
}
