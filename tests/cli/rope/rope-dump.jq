# A robot run of the rope game (jq -e -f this dump.json): every target caught, one wrong tile on
# the way and a correct sound per target, the summary open, and no link left in a cut rope.
def fields(t): [.objects[] | .components[] | select(.type == t) | .fields];
(fields("CutTheRope.LetterRounds")[0]) as $rounds
| (fields("Rope") | map(.links)) as $ropes
| ($ropes | map(select(any(. == null)))) as $cut
| ([.objects[] | select(.path == "Canvas/SummaryPopup")][0].active == true)
  and $rounds.finished and $rounds.caught == $rounds.targetsToWin
  and ([.sounds[] | select(.clip == "sfx/wrong")] | length) == 1
  and ([.sounds[] | select(.clip == "sfx/correct")] | length) == $rounds.targetsToWin
  and ($cut | length) >= 1
  and ($cut | all(all(. == null)))
