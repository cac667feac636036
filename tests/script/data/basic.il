<?xml version="1.0"?>
<program>
  <compoundstmt pos="1:1">
    <var pos="1:5">
      <ident text="i" pos="1:6"/>
    </var>
    <var pos="1:8">
      <ident text="a" pos="1:9"/>
      <array pos="1:9">
        <dim pos="1:10">
          <expr pos="1:10" pos1="1:11">
            <number text="3" pos="1:11"/>
          </expr>
        </dim>
      </array>
      <type text="Integer" pos="1:23"/>
    </var>
    <procedure pos="2:1">
      <name text="Show" pos="2:9"/>
      <parameters pos="2:9">
        <varparams pos="2:10"/>
        <var pos="2:16">
          <ident text="s" pos="2:17"/>
        </var>
        <var pos="2:25">
          <ident text="x" pos="2:26"/>
        </var>
      </parameters>
      <compoundstmt pos="3:3">
        <assignstmt pos="3:3">
          <dsgn pos="3:3">
            <node text="s" pos="3:4"/>
          </dsgn>
          <expr pos="3:7" pos1="3:22">
            <dsgn pos="3:7">
              <node text="s" pos="3:8"/>
            </dsgn>
            <op text="strcat" pos="3:10"/>
            <dsgn pos="3:11">
              <node text="IntToStr" pos="3:19"/>
              <expr pos="3:20" pos1="3:21">
                <dsgn pos="3:20">
                  <node text="x" pos="3:21"/>
                </dsgn>
              </expr>
            </dsgn>
          </expr>
        </assignstmt>
      </compoundstmt>
      <exit pos="4:5"/>
    </procedure>
    <function pos="5:1">
      <name text="Twice" pos="5:15"/>
      <parameters pos="5:15">
        <var pos="5:16">
          <ident text="x" pos="5:17"/>
        </var>
      </parameters>
      <type text="Integer" pos="5:29"/>
      <compoundstmt pos="6:3">
        <return pos="6:3">
          <expr pos="6:10" pos1="6:15">
            <dsgn pos="6:10">
              <node text="x" pos="6:11"/>
            </dsgn>
            <op text="*" pos="6:13"/>
            <number text="2" pos="6:15"/>
          </expr>
        </return>
      </compoundstmt>
      <exit pos="7:5"/>
    </function>
    <vbforstmt pos="8:1">
      <ident text="i" pos="8:6"/>
      <expr pos="8:9" pos1="8:10">
        <number text="1" pos="8:10"/>
      </expr>
      <expr pos="8:14" pos1="8:17">
        <dsgn pos="8:14">
          <node text="Max" pos="8:17"/>
        </dsgn>
      </expr>
      <expr pos="8:23" pos1="8:24">
        <number text="2" pos="8:24"/>
      </expr>
      <compoundstmt pos="9:3">
        <ifstmt pos="9:3">
          <expr pos="9:6" pos1="9:23">
            <op text="not" pos="9:9"/>
            <op text="(" pos="9:11"/>
            <expr pos="9:11" pos1="9:22">
              <dsgn pos="9:11">
                <node text="i" pos="9:12"/>
              </dsgn>
              <op text="mod" pos="9:16"/>
              <number text="2" pos="9:18"/>
              <op text="=" pos="9:20"/>
              <number text="0" pos="9:22"/>
            </expr>
            <op text=")" pos="9:23"/>
          </expr>
          <thenstmt pos="9:29">
            <assignstmt pos="9:29">
              <dsgn pos="9:29">
                <node text="n" pos="9:30"/>
              </dsgn>
              <modificator text="+" pos="9:32"/>
              <expr pos="9:34" pos1="9:42">
                <dsgn pos="9:34">
                  <node text="Twice" pos="9:39"/>
                  <expr pos="9:40" pos1="9:41">
                    <dsgn pos="9:40">
                      <node text="i" pos="9:41"/>
                    </dsgn>
                  </expr>
                </dsgn>
              </expr>
            </assignstmt>
          </thenstmt>
        </ifstmt>
      </compoundstmt>
    </vbforstmt>
    <ifstmt pos="11:1">
      <expr pos="11:4" pos1="11:9">
        <dsgn pos="11:4">
          <node text="n" pos="11:5"/>
        </dsgn>
        <op text="&#62;" pos="11:7"/>
        <number text="1" pos="11:9"/>
      </expr>
      <thenstmt pos="12:3">
        <compoundstmt pos="12:3">
          <assignstmt pos="12:3">
            <dsgn pos="12:3">
              <node text="n" pos="12:4"/>
            </dsgn>
            <expr pos="12:7" pos1="12:8">
              <number text="1" pos="12:8"/>
            </expr>
          </assignstmt>
        </compoundstmt>
      </thenstmt>
      <elsestmt pos="13:1">
        <ifstmt pos="13:1">
          <expr pos="13:8" pos1="13:13">
            <dsgn pos="13:8">
              <node text="n" pos="13:9"/>
            </dsgn>
            <op text="&#60;" pos="13:11"/>
            <number text="0" pos="13:13"/>
          </expr>
          <thenstmt pos="14:3">
            <compoundstmt pos="14:3">
              <assignstmt pos="14:3">
                <dsgn pos="14:3">
                  <node text="n" pos="14:4"/>
                </dsgn>
                <expr pos="14:7" pos1="14:8">
                  <number text="0" pos="14:8"/>
                </expr>
              </assignstmt>
            </compoundstmt>
          </thenstmt>
          <elsestmt pos="15:1">
            <compoundstmt pos="16:3">
              <assignstmt pos="16:3">
                <dsgn pos="16:3">
                  <node text="n" pos="16:4"/>
                </dsgn>
                <expr pos="16:7" pos1="16:8">
                  <number text="2" pos="16:8"/>
                </expr>
              </assignstmt>
            </compoundstmt>
          </elsestmt>
        </ifstmt>
      </elsestmt>
    </ifstmt>
    <casestmt pos="18:1">
      <expr pos="18:13" pos1="18:14">
        <dsgn pos="18:13">
          <node text="n" pos="18:14"/>
        </dsgn>
      </expr>
      <caseselector pos="19:1">
        <set pos="19:6">
          <expr pos="19:6" pos1="19:7">
            <number text="1" pos="19:7"/>
          </expr>
          <expr pos="19:9" pos1="19:10">
            <number text="2" pos="19:10"/>
          </expr>
        </set>
        <compoundstmt pos="19:12">
          <callstmt pos="19:12">
            <dsgn pos="19:12">
              <node text="Show" pos="19:16"/>
              <expr pos="19:17" pos1="19:18">
                <dsgn pos="19:17">
                  <node text="a" pos="19:18"/>
                </dsgn>
              </expr>
              <expr pos="19:20" pos1="19:21">
                <dsgn pos="19:20">
                  <node text="n" pos="19:21"/>
                </dsgn>
              </expr>
            </dsgn>
          </callstmt>
        </compoundstmt>
      </caseselector>
      <compoundstmt pos="20:12">
        <assignstmt pos="20:12">
          <dsgn pos="20:12">
            <node text="n" pos="20:13"/>
          </dsgn>
          <expr pos="20:16" pos1="20:18">
            <op text="unminus" pos="20:17"/>
            <dsgn pos="20:17">
              <node text="n" pos="20:18"/>
            </dsgn>
          </expr>
        </assignstmt>
      </compoundstmt>
    </casestmt>
    <repeatstmt pos="22:1">
      <compoundstmt pos="22:3">
        <assignstmt pos="23:3">
          <dsgn pos="23:3">
            <node text="n" pos="23:4"/>
          </dsgn>
          <expr pos="23:7" pos1="23:12">
            <dsgn pos="23:7">
              <node text="n" pos="23:8"/>
            </dsgn>
            <op text="div" pos="23:10"/>
            <number text="2" pos="23:12"/>
          </expr>
        </assignstmt>
      </compoundstmt>
      <expr pos="24:12" pos1="24:17">
        <dsgn pos="24:12">
          <node text="n" pos="24:13"/>
        </dsgn>
        <op text="&#62;" pos="24:15"/>
        <number text="0" pos="24:17"/>
      </expr>
      <inverse text="" pos="24:17"/>
    </repeatstmt>
    <whilestmt pos="25:1">
      <expr pos="25:7" pos1="25:13">
        <dsgn pos="25:7">
          <node text="n" pos="25:8"/>
        </dsgn>
        <op text="&#60;" pos="25:10"/>
        <number text="10" pos="25:13"/>
      </expr>
      <compoundstmt pos="25:13">
        <assignstmt pos="26:3">
          <dsgn pos="26:3">
            <node text="n" pos="26:4"/>
          </dsgn>
          <expr pos="26:7" pos1="27:5">
            <dsgn pos="26:7">
              <node text="n" pos="26:8"/>
            </dsgn>
            <op text="+" pos="26:10"/>
            <number text="1" pos="27:5"/>
          </expr>
        </assignstmt>
        <assignstmt pos="27:8">
          <dsgn pos="27:8">
            <node text="m" pos="27:9"/>
          </dsgn>
          <expr pos="27:12" pos1="27:13">
            <number text="2" pos="27:13"/>
          </expr>
        </assignstmt>
      </compoundstmt>
    </whilestmt>
    <trystmt pos="29:1">
      <compoundstmt pos="29:4">
        <assignstmt pos="30:3">
          <dsgn pos="30:3">
            <node text="x" pos="30:4"/>
          </dsgn>
          <expr pos="30:7" pos1="30:13">
            <string text="'a&#34;b'" pos="30:13"/>
          </expr>
        </assignstmt>
      </compoundstmt>
      <exceptstmt pos="31:6">
        <compoundstmt pos="31:6">
          <exit pos="32:3"/>
        </compoundstmt>
      </exceptstmt>
    </trystmt>
    <with pos="34:1">
      <dsgn pos="34:6">
        <node text="Memo1" pos="34:11"/>
      </dsgn>
      <compoundstmt pos="35:3">
        <assignstmt pos="35:3">
          <dsgn pos="35:3">
            <node text="Text" pos="35:7"/>
          </dsgn>
          <expr pos="35:10" pos1="35:11">
            <number text="1" pos="35:11"/>
          </expr>
        </assignstmt>
      </compoundstmt>
    </with>
  </compoundstmt>
  <types>
    <decimal type="extended"/>
  </types>
</program>
