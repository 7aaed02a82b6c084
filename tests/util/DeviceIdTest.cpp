/*
 * Checks how LinuxSystem derives its device identifier and model, with the input files redirected
 * into a scratch folder so that the host's own files do not decide the result. A test builds
 * Options over that folder, writes just the files its case needs, then asks a fresh LinuxSystem.
 * Expected identifiers are recomputed here with OpenSSL from salt, colon and machine id, so the
 * format is pinned down outside the class under test.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "platform/system/LinuxSystem.h"
#include "support/ScratchDir.h"

namespace rp {
namespace {

void Write(const std::filesystem::path& path, const std::string& text)
{
    test::WriteFile(path, text);
}

// Two lower-case hex digits per digest byte, so the 32 bytes of SHA-256 give the 64 characters
// that the size checks expect.
std::string Sha256Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
    std::string out;
    char buf[3];
    for (unsigned i = 0; i < length; ++i) {
        // The zero padding matters: byte 0x0a must come out as "0a", or the text would be shorter
        // and ambiguous.
        std::snprintf(buf, sizeof buf, "%02x", digest[i]);
        out += buf;
    }
    return out;
}

// Creates none of the files; a path stays missing until a test writes it. Salt keeps its default,
// which is why tests read it back from the options.
LinuxSystem::Options OptionsIn(const std::filesystem::path& folder)
{
    LinuxSystem::Options options;
    options.MachineIdFiles = {folder / "machine-id", folder / "dbus-machine-id"};
    options.ProductNameFile = folder / "product_name";
    options.DataFolder = folder / "data";
    return options;
}

TEST(DeviceIdTest, IsTheSaltedHashOfTheMachineIdNotTheIdItself)
{
    test::ScratchDir scratch("rp-deviceid-hash");
    const auto folder = scratch.Path();
    const std::string machineId = "4c4c4544003957108052b4c04f384833";
    // The line break is in the file but not in the expected hash input, so the reader has to trim
    // it.
    Write(folder / "machine-id", machineId + "\n");
    auto options = OptionsIn(folder);
    LinuxSystem system(options);
    const std::string id = system.DeviceIdentifier();
    EXPECT_EQ(id, Sha256Hex(options.Salt + ":" + machineId));
    EXPECT_EQ(id.size(), 64u);
    EXPECT_EQ(id.find(machineId), std::string::npos);
    EXPECT_EQ(LinuxSystem(options).DeviceIdentifier(), id) << "stable from run to run";

    options.Salt = "another-app";
    EXPECT_NE(LinuxSystem(options).DeviceIdentifier(), id) << "the salt makes it ours alone";
}

TEST(DeviceIdTest, FallsBackThroughTheMachineIdFiles)
{
    struct Case {
        const char* First;
        const char* Second;
        const char* Used;
    };
    // A blank first file counts as no file: "" and "  \n" both pass on to the second. A null First
    // means the file is not written at all.
    const Case cases[] = {
        {"aaa", "bbb", "aaa"},
        {"", "bbb", "bbb"},
        {"  \n", "bbb", "bbb"},
        {nullptr, "ccc", "ccc"},
    };
    for (const Case& c : cases) {
        test::ScratchDir scratch("rp-deviceid-files");
        const auto folder = scratch.Path();
        if (c.First) Write(folder / "machine-id", c.First);
        Write(folder / "dbus-machine-id", c.Second);
        auto options = OptionsIn(folder);
        EXPECT_EQ(LinuxSystem(options).DeviceIdentifier(), Sha256Hex(options.Salt + ":" + c.Used)) << c.Used;
    }
}

TEST(DeviceIdTest, WithoutAMachineIdARandomIdIsKeptWithTheAppData)
{
    test::ScratchDir scratch("rp-deviceid-random");
    const auto folder = scratch.Path();
    auto options = OptionsIn(folder);
    const std::string id = LinuxSystem(options).DeviceIdentifier();
    EXPECT_EQ(id.size(), 64u);
    EXPECT_TRUE(std::filesystem::exists(folder / "data" / "device-id"));
    // This is a new instance, so it can match only by reading back what the first one stored.
    EXPECT_EQ(LinuxSystem(options).DeviceIdentifier(), id) << "stable from run to run";

    test::ScratchDir otherScratch("rp-deviceid-random-other");
    const auto other = otherScratch.Path();
    EXPECT_NE(LinuxSystem(OptionsIn(other)).DeviceIdentifier(), id) << "another install, another id";
}

TEST(DeviceIdTest, ModelIsTheProductNameWhenThereIsOne)
{
    test::ScratchDir scratch("rp-deviceid-model");
    const auto folder = scratch.Path();
    auto options = OptionsIn(folder);
    // Has to come before the product name is written, as it covers the case without that file.
    EXPECT_FALSE(LinuxSystem(options).DeviceModel().empty()) << "uname without a product name";
    Write(folder / "product_name", "ThinkPad X1\n");
    EXPECT_EQ(LinuxSystem(options).DeviceModel(), "ThinkPad X1");
}

} // namespace
} // namespace rp
