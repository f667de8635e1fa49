/*
 * Gives each test that uses the fixture its own folder under the system temporary directory, made
 * in SetUp and removed with its content in TearDown. Chemin builds paths inside it, and Ecrire,
 * Lire and Contenu write, read and list files with no error checks of their own.
 */
#pragma once
// A fresh folder per test, removed afterwards, and small file helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace zonaplot::test {

class DossierTemporaire : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and a random number keep the folders of concurrent runs and repeated tests
        // apart.
        std::string nom = "zonaplot-" + std::string(info->name()) + "-" + std::to_string(std::random_device{}());
        // A '/', as in the names of parameterized tests, would turn the folder name into a nested
        // path.
        std::replace(nom.begin(), nom.end(), '/', '_');
        dossier_ = std::filesystem::temp_directory_path() / nom;
        std::filesystem::create_directories(dossier_);
    }
    void TearDown() override {
        // The error_code form keeps a failed removal from throwing out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(dossier_, ec);
    }
    std::filesystem::path Chemin(const std::string& nom) const { return dossier_ / nom; }
    const std::filesystem::path& Dossier() const { return dossier_; }

    static void Ecrire(const std::filesystem::path& p, const std::vector<uint8_t>& octets) {
        std::ofstream f(p, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(octets.data()), static_cast<std::streamsize>(octets.size()));
    }
    static std::vector<uint8_t> Lire(const std::filesystem::path& p) {
        // A file that cannot be opened reads as an empty vector, since both iterators then start
        // at the end.
        std::ifstream f(p, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    // Names in the folder: a safe write must leave no temporary file behind.
    std::vector<std::string> Contenu() const {
        std::vector<std::string> noms;
        for (const auto& e : std::filesystem::directory_iterator(dossier_))
            noms.push_back(e.path().filename().string());
        // Sorted so that tests can compare with a literal list.
        std::sort(noms.begin(), noms.end());
        return noms;
    }

private:
    std::filesystem::path dossier_;
};

} // namespace zonaplot::test
