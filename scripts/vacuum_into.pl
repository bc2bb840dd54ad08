# The one rule scripts/lint-scan (on the sources' literals) and scripts/check-symbols (on the
# objects' texts) judge "VACUUM ... INTO" by. SQL comments read as spaces, and a quoted name as one
# word (a ";" or an INTO inside it is part of the name). A text names a file for the engine to
# write when it holds VACUUM, then anything but a statement end (a schema, quoted or not, a
# placeholder), then INTO; or when it ends after VACUUM unfinished (in a space, in an open quote,
# or in a quoted name), the start of such a statement joined while the program runs. "VACUUM main",
# "VACUUM %s" and 'VACUUM "a;b";' end finished: compacted in place.
use strict;
use warnings;

sub vacuum_into {
  my ($t) = @_;
  $t =~ s{/\*.*?(?:\*/|\z)}{ }gs;
  $t =~ s{--[^\n]*}{ }g;
  $t =~ s{"[^"]*"|'[^']*'|\[[^\]]*\]|`[^`]*`}{\x01}g;
  return 1 if $t =~ /\bVACUUM\b[^;]*?\bINTO\b/i;
  return 0 unless $t =~ /\bVACUUM\b([^;]*)\z/i;
  my $tail = $1;
  return $tail =~ /\s\z/ || $tail =~ /\A\s*\x01\s*\z/ || $tail =~ /["'`\[]/ ? 1 : 0;
}

1;
