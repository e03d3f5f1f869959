// Reading an image script's query: the app's own value encoding ("+" a plus, "%XX" a
// character below 256, "%uXXXX" a UTF-16 unit), the fields each script requires, and the
// request hash over the sender's identity.
#include "service/images/image_query.h"
#include "service/images/image_request.h"

#include "image_query_support.h"

#include <gtest/gtest.h>

namespace cvn::service::image_tests {
namespace {

constexpr const char *kConstant = "test-signing-constant";

TEST(ImageQuery, DecodesTheAppsEncoding) {
  struct Row {
    const char *query;
    const char *name;
    const char *value;
  };
  const Row rows[] = {
      {"password=a+b", "password", "a+b"},
      {"password=a%20b", "password", "a b"},
      {"password=%E9", "password", "\xc3\xa9"},                  // é, not a UTF-8 byte
      {"password=%e9", "password", "\xc3\xa9"},                  // hex in either case
      {"password=%u20AC", "password", "\xe2\x82\xac"},           // €
      {"password=%uD83D%uDE9A", "password", "\xf0\x9f\x9a\x9a"}, // one character, two units
      {"username=dana.k@example.com", "username", "dana.k@example.com"},
      {"password=%2B%25%26%3D", "password", "+%&="},
      {"x=a=b&&password=", "password", ""},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.query);
    const auto fields = decode_image_query(row.query);
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->find(row.name), row.value);
  }
  // What the test's own encoder writes reads back the same.
  const std::string typed = "Pl+s sp\xc3\xa9"
                            "ce\xe2\x82\xac\xf0\x9f\x9a\x9a/@*_-.~!";
  const auto back = decode_image_query("password=" + app_encode(typed));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->find("password"), typed);
  EXPECT_EQ(app_encode("a+b c\xc3\xa9\xe2\x82\xac"), "a+b%20c%E9%u20AC");
}

TEST(ImageQuery, RefusesMalformedAndAmbiguousQueries) {
  std::string many;
  for (std::size_t i = 0; i <= kMaxImageQueryFields; ++i)
    many += "f" + std::to_string(i) + "=1&";
  const std::string refused[] = {
      "a=%",      "a=%4",       "a=%zz",       "a=%u",      "a=%u20A", "a=%u20AG",
      "a=%uD83D", "a=%uDE9A",   "a=%uD83D%20", "a=%uD83Dx", "a=%00",   "a=%u0000",
      "a=b c",    "a=\xc3\xa9", "a=\x7f",      "=1",        "a=1&a=2", many,
  };
  for (const std::string &query : refused) {
    SCOPED_TRACE(query.substr(0, 30));
    EXPECT_FALSE(decode_image_query(query));
  }
}

class ImageRequest : public ::testing::Test {
protected:
  Sender sender{"812", "Dana@Example.com",
                "Pl+s sp\xc3\xa9"
                "ce\xe2\x82\xac!1"};
  QueryFields signature = app_fields(sender, 0, kConstant);
  QueryFields page3 = app_fields(sender, 3, kConstant);

  static std::variant<ImageQuery, ImageRefusal> read(const QueryFields &f, const ImageEndpoint &e) {
    return read_image_query(query_of(f), e, kConstant);
  }
};

TEST_F(ImageRequest, AQueryTheAppSignsIsReadAndNamesTheImageItself) {
  const auto s = read(signature, kSignatureImages);
  ASSERT_TRUE(std::holds_alternative<ImageQuery>(s));
  EXPECT_EQ(std::get<ImageQuery>(s).user_id, 812);
  EXPECT_EQ(std::get<ImageQuery>(s).username, sender.username);
  EXPECT_EQ(std::get<ImageQuery>(s).password, sender.password);
  EXPECT_EQ(std::get<ImageQuery>(s).image_name, "signature");

  // The file name and page number are not signed: changing them keeps the hash good, and
  // the name kept follows page_num alone, never the file name sent.
  const auto p =
      read(with(with(page3, "page_num", "5"), "filename", "../../etc/passwd"), kFormPageImages);
  ASSERT_TRUE(std::holds_alternative<ImageQuery>(p));
  EXPECT_EQ(std::get<ImageQuery>(p).image_name, "page-5");
  // Any order; a page number on a signature request is not read.
  QueryFields reversed(signature.rbegin(), signature.rend());
  reversed.emplace_back("page_num", "9");
  EXPECT_TRUE(std::holds_alternative<ImageQuery>(read(reversed, kSignatureImages)));
}

TEST_F(ImageRequest, RefusesWhatIsMissingWrongOrUnsigned) {
  struct Row {
    const char *name;
    QueryFields fields;
    const ImageEndpoint *endpoint;
    int status;
  };
  std::vector<Row> rows;
  for (const char *key : {"format", "filename", "user_id", "username", "password", "device_id",
                          "app_type", "hash", "page_num"})
    rows.push_back({key, with(page3, key, nullptr), &kFormPageImages, 400});
  const Row more[] = {
      {"format jpg", with(page3, "format", "jpg"), &kFormPageImages, 400},
      {"the signature's app type on a page", with(page3, "app_type", "cvn-android"),
       &kFormPageImages, 400},
      {"a page request at the signature script", page3, &kSignatureImages, 400},
      {"a signature request at the page script", signature, &kFormPageImages, 400},
      {"page 0", with(page3, "page_num", "0"), &kFormPageImages, 400},
      {"page 6", with(page3, "page_num", "6"), &kFormPageImages, 400},
      {"page 03", with(page3, "page_num", "03"), &kFormPageImages, 400},
      {"page empty", with(page3, "page_num", ""), &kFormPageImages, 400},
      {"user id 0", with(page3, "user_id", "0"), &kFormPageImages, 400},
      {"user id -812", with(page3, "user_id", "-812"), &kFormPageImages, 400},
      {"user id 0812", with(page3, "user_id", "0812"), &kFormPageImages, 400},
      {"user id 812.0", with(page3, "user_id", "812.0"), &kFormPageImages, 400},
      {"a hash of another user id", with(page3, "user_id", "813"), &kFormPageImages, 403},
      {"a hash of another password",
       with(page3, "password",
            "Pl s sp\xc3\xa9"
            "ce\xe2\x82\xac!1"),
       &kFormPageImages, 403},
      {"a hash of another device", with(page3, "device_id", "X"), &kFormPageImages, 403},
      {"the hash in capitals", with(page3, "hash", "AB"), &kFormPageImages, 403},
  };
  rows.insert(rows.end(), std::begin(more), std::end(more));
  // Upper-case hex of the right hash is another text: refused like any other.
  std::string upper(page3.back().second);
  for (char &c : upper)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  rows.push_back(
      {"the right hash in upper case", with(page3, "hash", upper.c_str()), &kFormPageImages, 403});
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    const auto r = read(row.fields, *row.endpoint);
    ASSERT_TRUE(std::holds_alternative<ImageRefusal>(r));
    EXPECT_EQ(std::get<ImageRefusal>(r).status, row.status);
  }
  // A form-style "+" for the space reads as a plus: the password, and so the hash, differ.
  std::string form_style = query_of(page3);
  const std::string encoded_space = "%20";
  form_style.replace(form_style.find(encoded_space), encoded_space.size(), "+");
  const auto r = read_image_query(form_style, kFormPageImages, kConstant);
  ASSERT_TRUE(std::holds_alternative<ImageRefusal>(r));
  EXPECT_EQ(std::get<ImageRefusal>(r).status, 403);
}

} // namespace
} // namespace cvn::service::image_tests
