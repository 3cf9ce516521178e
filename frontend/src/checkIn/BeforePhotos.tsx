import { Camera, ImagePlus, X } from 'lucide-react';
import { useRef, useState, type Dispatch, type SetStateAction } from 'react';
import { IconButton } from '../components/IconButton';
import { useHeldAction } from '../components/useHeldAction';
import { useRepository } from '../repository/TolvaneProvider';
import { isDesktopShell } from '../runtime/bridge';
import { chooseAndIngestPhotos } from '../visits/ingestPhotos';
import { formatFileSize, stageImageFiles, type StagedImage, type StagingCounter } from '../visits/stageImageFiles';
import { WorkflowSection } from '../visits/WorkflowSection';
import type { Notices } from './useCheckIn';
import { failureSentence, saveFailedSentence } from '../helpers/failureSentence';

interface BeforePhotosProps {
  appointmentId: string;
  photos: readonly StagedImage[];
  setPhotos: Dispatch<SetStateAction<StagedImage[]>>;
  setNotices: Dispatch<SetStateAction<Notices>>;
}

// Counts the before photos staged on this screen since the page loaded.
const stagingCounter: StagingCounter = { next: 0 };

/** Before photos: stored with the visit on the desktop, staged as references in a browser. */
export function BeforePhotos({ appointmentId, photos, setPhotos, setNotices }: BeforePhotosProps) {
  const { repository } = useRepository();
  const [desktop] = useState(isDesktopShell);
  const adding = useHeldAction();
  // The sentence a failed pick showed: a later pick that works takes it away, and no other notice.
  const pickFailure = useRef<string | undefined>(undefined);
  const showPickFailure = (error: string) => {
    pickFailure.current = error;
    setNotices({ error });
  };
  const clearPickFailure = () =>
    setNotices((current) => (current.error !== undefined && current.error === pickFailure.current ? {} : current));

  const addFromDesktop = () =>
    adding.run(async () => {
      try {
        const { chosen, photos: stored } = await chooseAndIngestPhotos(repository, appointmentId, 'before_photo');
        if (stored.length < chosen) showPickFailure('Some files could not be attached. Only image files are supported.');
        else if (chosen > 0) clearPickFailure();
        setPhotos((current) => [...current, ...stored]);
      } catch (failure) {
        showPickFailure(failureSentence(failure, saveFailedSentence));
      }
    });

  const addFromBrowser = (files: File[]) => {
    const { staged, refused } = stageImageFiles(files, 'before', stagingCounter);
    if (refused) showPickFailure('Only image files can be staged as before photos.');
    else if (staged.length > 0) clearPickFailure();
    setPhotos((current) => [...current, ...staged]);
  };

  return (
    <WorkflowSection eyebrow="VISIT PHOTOS" title="Before-photo references">
      {!desktop && (
        <p className="workflow-section__line">
          Files are staged as metadata references. Desktop attachment storage is not connected in this build.
        </p>
      )}
      {desktop ? (
        <button type="button" className="button" disabled={adding.busy} onClick={() => void addFromDesktop()}>
          <ImagePlus size={14} aria-hidden="true" /> Add before photos
        </button>
      ) : (
        <label className="button workflow-file-button">
          <ImagePlus size={14} aria-hidden="true" /> Add before photos
          <input
            type="file"
            accept="image/*"
            multiple
            aria-label="Add before photos"
            onChange={(event) => {
              addFromBrowser(Array.from(event.target.files ?? []));
              event.target.value = '';
            }}
          />
        </label>
      )}
      {photos.length === 0 ? (
        <p className="workflow-section__line">No before-photo references staged.</p>
      ) : (
        <ul className="workflow-photos" aria-label="Staged before-photo references">
          {photos.map((photo) => (
            <li key={photo.id}>
              <Camera size={14} aria-hidden="true" />
              <span>
                <strong>{photo.name}</strong>
                <small>
                  {photo.mediaType} · {formatFileSize(photo.sizeBytes)} · {desktop ? 'Stored in Tolvane' : 'Staged reference'}
                </small>
              </span>
              <IconButton
                label={`Remove ${photo.name}`}
                onClick={() => setPhotos((current) => current.filter((kept) => kept.id !== photo.id))}
              >
                <X size={14} aria-hidden="true" />
              </IconButton>
            </li>
          ))}
        </ul>
      )}
    </WorkflowSection>
  );
}
