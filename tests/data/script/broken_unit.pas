uses 'bad.pas';

begin
  Emit(1);
end.
