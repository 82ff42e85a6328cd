# cmake -P: writes the installer's WiX description for wixl from the laid-out folder, so that
# the installer holds exactly the folder's files.
#   -DFOLDER=laid-out folder -DVERSION=x.y.z -DICON=nadarimu.ico -DOUTPUT=nadarimu.wxs
# The product code follows from the version: a newer version is a major upgrade of the older,
# and the same version again is already installed. Component codes follow from their folder, so
# that every version installs the same components.
foreach(var FOLDER VERSION ICON OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "write-wxs.cmake needs -D${var}=")
  endif()
endforeach()

# Fixed for ever: it tells Windows that every version is the same product.
set(upgrade_code 8B0E3D5C-2A41-4C5F-9E7B-6D1A3F2C4B58)
set(namespace ${upgrade_code})
string(UUID product_code NAMESPACE ${namespace} NAME "product ${VERSION}" TYPE SHA1 UPPER)
# Where the installer records that a component is there: a per-user install keeps its key paths
# in the user's registry, as files in the user's profile may not be key paths.
set(reg_key [[Software\Nadarimu Developers\ナダリム]])

function(xml_escape text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# An identifier for a path: MSI allows letters, digits, _ and . only; a hash keeps it unique.
function(path_id prefix path out)
  string(MD5 hash "${path}")
  string(SUBSTRING ${hash} 0 12 hash)
  set(${out} ${prefix}_${hash} PARENT_SCOPE)
endfunction()

# One component per folder: its files, its key path and the removal of the folder at uninstall.
function(write_folder relative indent)
  set(path ${FOLDER})
  if(relative)
    set(path ${FOLDER}/${relative})
  endif()
  path_id(c "${relative}" component)
  path_id(d "${relative}" directory)
  if(NOT relative)
    set(directory INSTALLDIR)
  endif()
  string(UUID guid NAMESPACE ${namespace} NAME "component ${relative}" TYPE SHA1 UPPER)
  set(xml "${indent}<Component Id=\"${component}\" Guid=\"${guid}\">\n")
  string(APPEND xml "${indent}  <RegistryValue Root=\"HKCU\" Key=\"${reg_key}\" Name=\"${component}\" Type=\"integer\" Value=\"1\" KeyPath=\"yes\"/>\n")
  string(APPEND xml "${indent}  <RemoveFolder Id=\"rm_${directory}\" On=\"uninstall\"/>\n")
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${path} ${path}/*)
  list(SORT entries)
  set(folders)
  foreach(entry ${entries})
    if(IS_DIRECTORY ${path}/${entry})
      list(APPEND folders ${entry})
      continue()
    endif()
    set(file_relative ${entry})
    if(relative)
      set(file_relative ${relative}/${entry})
    endif()
    path_id(f "${file_relative}" file_id)
    xml_escape("${entry}" name)
    file(RELATIVE_PATH source ${source_base} ${FOLDER}/${file_relative})
    xml_escape("${source}" source)
    string(APPEND xml "${indent}  <File Id=\"${file_id}\" Name=\"${name}\" Source=\"${source}\"/>\n")
    if(file_relative STREQUAL "nadarimu.exe")
      # The Start menu entry, pointing at the installed program itself (not advertised), so
      # that it starts without Windows Installer checking the installation first.
      string(APPEND xml "${indent}  <Shortcut Id=\"StartMenuEntry\" Directory=\"ProgramMenuFolder\" Name=\"ナダリム\" "
                        "Description=\"100人までの名簿\" Target=\"[INSTALLDIR]nadarimu.exe\" WorkingDirectory=\"INSTALLDIR\" "
                        "Icon=\"nadarimu.ico\" IconIndex=\"0\"/>\n")
    endif()
  endforeach()
  string(APPEND xml "${indent}</Component>\n")
  set(refs ${component})
  foreach(folder ${folders})
    set(sub ${folder})
    if(relative)
      set(sub ${relative}/${folder})
    endif()
    path_id(d "${sub}" sub_directory)
    xml_escape("${folder}" name)
    string(APPEND xml "${indent}<Directory Id=\"${sub_directory}\" Name=\"${name}\">\n")
    write_folder("${sub}" "${indent}  ")
    string(APPEND xml "${sub_xml}${indent}</Directory>\n")
    list(APPEND refs ${sub_refs})
  endforeach()
  set(sub_xml "${xml}" PARENT_SCOPE)
  set(sub_refs ${refs} PARENT_SCOPE)
endfunction()

# wixl takes the files' paths relative to the description's folder.
get_filename_component(source_base ${OUTPUT} DIRECTORY)
file(RELATIVE_PATH icon ${source_base} ${ICON})
write_folder("" "          ")
string(UUID programs_guid NAMESPACE ${namespace} NAME "component Programs" TYPE SHA1 UPPER)
set(component_refs "      <ComponentRef Id=\"UserPrograms\"/>\n")
foreach(ref ${sub_refs})
  string(APPEND component_refs "      <ComponentRef Id=\"${ref}\"/>\n")
endforeach()
xml_escape("${icon}" icon)

# The size the list of installed programs shows, in KB: what the files take.
file(GLOB_RECURSE all_files ${FOLDER}/*)
set(total_bytes 0)
foreach(f ${all_files})
  file(SIZE ${f} size)
  math(EXPR total_bytes "${total_bytes} + ${size}")
endforeach()
math(EXPR size_kb "(${total_bytes} + 1023) / 1024")

file(WRITE ${OUTPUT} "<?xml version=\"1.0\" encoding=\"utf-8\"?>
<!-- Written by packaging/windows/write-wxs.cmake: edit that, not this. -->
<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">
  <Product Id=\"${product_code}\" UpgradeCode=\"${upgrade_code}\" Name=\"ナダリム\" Version=\"${VERSION}\"
           Manufacturer=\"Nadarimu Developers\" Language=\"1041\" Codepage=\"932\">
    <!-- For the user who installs it, with no administrator rights. -->
    <Package InstallerVersion=\"500\" Compressed=\"yes\" InstallScope=\"perUser\"
             SummaryCodepage=\"932\" Languages=\"1041\" Description=\"ナダリム ${VERSION}\" Manufacturer=\"Nadarimu Developers\"/>
    <Media Id=\"1\" Cabinet=\"nadarimu.cab\" EmbedCab=\"yes\"/>
    <MajorUpgrade DowngradeErrorMessage=\"新しい版のナダリムが、すでにインストールされています。\"/>
    <Icon Id=\"nadarimu.ico\" SourceFile=\"${icon}\"/>
    <Property Id=\"ARPPRODUCTICON\" Value=\"nadarimu.ico\"/>
    <Property Id=\"ARPNOMODIFY\" Value=\"1\"/>
    <Property Id=\"ARPNOREPAIR\" Value=\"1\"/>
    <!-- The size and folder the installed programs' entry shows, taken from these properties. -->
    <Property Id=\"ARPSIZE\" Value=\"${size_kb}\"/>
    <CustomAction Id=\"SetInstallLocation\" Property=\"ARPINSTALLLOCATION\" Value=\"[INSTALLDIR]\"/>
    <!-- Right after CostFinalize (1000), which fixes INSTALLDIR: wixl 0.101 ignores After. -->
    <InstallExecuteSequence>
      <Custom Action=\"SetInstallLocation\" Sequence=\"1001\"/>
    </InstallExecuteSequence>
    <Directory Id=\"TARGETDIR\" Name=\"SourceDir\">
      <Directory Id=\"ProgramMenuFolder\"/>
      <Directory Id=\"LocalAppDataFolder\">
        <Directory Id=\"UserProgramsFolder\" Name=\"Programs\">
          <!-- %LOCALAPPDATA%\\Programs goes too at uninstall, when nothing else is in it. -->
          <Component Id=\"UserPrograms\" Guid=\"${programs_guid}\">
            <RegistryValue Root=\"HKCU\" Key=\"${reg_key}\" Name=\"UserPrograms\" Type=\"integer\" Value=\"1\" KeyPath=\"yes\"/>
            <RemoveFolder Id=\"rm_UserProgramsFolder\" On=\"uninstall\"/>
          </Component>
          <Directory Id=\"INSTALLDIR\" Name=\"ナダリム\">
${sub_xml}          </Directory>
        </Directory>
      </Directory>
    </Directory>
    <Feature Id=\"Program\" Level=\"1\">
${component_refs}    </Feature>
  </Product>
</Wix>
")
