// How a user name meets the stored ones. Names compare by simple case folding (text_case.h), so
// "Straße" and "Strasse" are two users while "MÜLLER" and "Müller" fold alike. A database from
// before may already hold such a pair: an exact match then wins, and a name equal to both but
// exactly neither names nobody, rather than whichever row comes first.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lorvik {

struct UserNameMatch {
  int index = -1;                  // the stored name's position, -1 when none
  std::vector<std::string> clash;  // two or more stored names the typed one equals, none exactly
};

// The stored name the typed one names: the exact one, else the only one equal by the case rule.
UserNameMatch MatchUserName(const std::vector<std::string>& stored, std::string_view typed);

// Why a typed name that folds like several stored ones logs nobody in.
std::string UserNameClashText(std::string_view typed, const std::vector<std::string>& clash);

// The groups of two or more stored names that fold alike, each in stored order.
std::vector<std::vector<std::string>> FoldAlikeUserNames(const std::vector<std::string>& stored);

// One line naming such a group, for the log of an opened database.
std::string FoldAlikeUserNamesLine(const std::vector<std::string>& names);

// Whether the system logon of the local account may take the stored user name. The account name
// comes from the system, not from the user: an exact name always fits; an ASCII account name
// fits only ASCII stored names by ASCII case ("sys" never takes "ſys"); any other by the case
// rule.
bool SystemLogonFits(std::string_view account, std::string_view stored);

}  // namespace lorvik
