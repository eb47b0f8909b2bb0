# A robot run of the snake scene (jq -e -f this dump.json): one section per spaced point, every
# follower moved off its starting point, the snake turned round once, and neighbouring sections
# (in path order) a mean of one unit apart, within a fifth.
def fields(t): [.objects[] | .components[] | select(.type == t) | .fields];
def clamp(lo; hi): if . < lo then lo elif . > hi then hi else . end;
(fields("Snake")[0]) as $snake | (fields("SnakeGame")[0]) as $game
| [.objects[] | select(any(.components[]; .type == "PathFollower"))
   | {p: .position, f: (.components[] | select(.type == "PathFollower") | .fields)}] as $sections
| ($sections | length) as $n
| ($sections | map(. + {s: ((.f.segmentIndex | clamp(0; 1e9)) + (.f.interpolationAmount | clamp(0; 1)))})
  | sort_by(.s)) as $inOrder
| ([range(1; $n) | ($inOrder[.].p[0] - $inOrder[. - 1].p[0]) as $dx | ($inOrder[.].p[1] - $inOrder[. - 1].p[1]) as $dy
    | ($dx * $dx + $dy * $dy) | sqrt] | add / length) as $gap
| ([range(0; $n) | select((($sections[.].p[0] - $snake.spacedPoints[.][0]) | fabs)
                          + (($sections[.].p[1] - $snake.spacedPoints[.][1]) | fabs) > 0.1)] | length) as $moved
| $n > 1 and $n == ($snake.spacedPoints | length)
  and $moved == $n
  and $game.turns == 1
  and $gap > 0.8 and $gap < 1.2
