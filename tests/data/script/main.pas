uses 'lib.pas';

var s: String;
begin
  s := Greeting('wörld');
  Emit(s);
  Emit(Length(s));
  Emit(Format('%d items at %.2f', [3, 2.5]));
  Emit(1 / 4);
  Emit(True);
end.
